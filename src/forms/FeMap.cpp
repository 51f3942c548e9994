/*
 * Builds the map element. A right-aligned label shows the point's text, and setup parses the
 * field's "default" into m_point. A left click released inside the element calls click, which
 * pushes a VCSelectMap seeded with the current lat and lang and handed this element. setLocation
 * replaces the point and relabels it, and getValue and the required check both read
 * m_point.text().
 */
#include "forms/FeMap.h"

#include "forms/VCSelectMap.h"
#include "platform/map/MapCamera.h"
#include "platform/navigation/NavigationController.h"
#include "platform/style/SiteText.h"

#include <QLabel>
#include <QLayout>
#include <QMouseEvent>

FeMap::FeMap(QWidget *parent)
    : FormElement(Kind::Map, parent)
{
    m_lblValue = SiteText::label(body());
    m_lblValue->setObjectName(QStringLiteral("lblValue"));
    m_lblValue->setLayoutDirection(Qt::LeftToRight); // numbers read left to right
    m_lblValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblValue->setStyleSheet(QStringLiteral("color: #555555;"));
    body()->layout()->addWidget(m_lblValue);
    setCursor(Qt::PointingHandCursor);
}

void FeMap::setup(const QJsonObject &field)
{
    FormElement::setup(field);
    m_point = MapPoint::parse(textOf(field.value(QLatin1String("default"))));
    // The point the picker will show: a site's 1e300 or 95 is no place.
    MapCamera::holdPoint(m_point.lat, m_point.lang);
    m_lblValue->setText(m_point.text());
}

void FeMap::setNavigationController(NavigationController *navigationController)
{
    m_navigationController = navigationController;
}

bool FeMap::click()
{
    // Inactive fields do nothing and return false. So do elements with no navigation controller,
    // including one whose controller was destroyed, since the QPointer then reads null.
    if (!flag(m_dicFe, QStringLiteral("active")) || !m_navigationController)
        return false;
    auto *picker = new VCSelectMap;
    picker->setFe(this);
    picker->setLat(m_point.lat);
    picker->setLang(m_point.lang);
    m_navigationController->pushViewController(picker, true);
    return true;
}

void FeMap::setLocation(double lat, double lang)
{
    m_point = MapPoint { lat, lang };
    m_lblValue->setText(m_point.text());
}

bool FeMap::isReqValid()
{
    return checkRequired(getValue());
}

void FeMap::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release still inside the element's rect counts, so a press dragged off
    // the element opens nothing. The base handler runs either way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    FormElement::mouseReleaseEvent(event);
}
