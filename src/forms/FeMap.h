#pragma once

#include "forms/FormElement.h"
#include "forms/MapPoint.h"

#include <QPointer>

class NavigationController;

// A point on the map ("map" fields), shown as its text. When "active" is
// "1" and the form gave a navigation controller, a tap opens the map picker
// (VCSelectMap), which writes every new point straight back
// (setLocation). The value is always a point: "0.000000,0.000000" when the
// field had none, which also passes a required check.
class FeMap : public FormElement
{
    Q_OBJECT
public:
    explicit FeMap(QWidget *parent = nullptr);

    void setup(const QJsonObject &field) override;
    void setNavigationController(NavigationController *navigationController);
    // Pushes the picker when allowed (see above); true when it did.
    bool click();
    void setLocation(double lat, double lang);

    QString getValue() const override { return m_point.text(); }
    bool isReqValid() override;

    double lat() const { return m_point.lat; }
    double lang() const { return m_point.lang; }
    QLabel *lblValue() const { return m_lblValue; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MapPoint m_point;
    QPointer<NavigationController> m_navigationController;
    QLabel *m_lblValue = nullptr;
};
