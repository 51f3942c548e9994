/*
 * Builds one row of the member list: a fixed-height right-to-left row with a square picture label
 * and two stacked text labels that take the remaining width. The row then applies fonts and list
 * colours from AppSetting.
 */
#include "directory/CellUserList.h"

#include "core/AppSetting.h"
#include "platform/style/SiteText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

constexpr int Margin = 8;
constexpr int PictureSide = 48;

QLabel *makeLabel(QWidget *parent, const QString &name)
{
    auto *label = SiteText::label(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

} // namespace

CellUserList::CellUserList(QWidget *parent)
    : PressableWidget(parent, PressPropagation::Consume)
{
    // The object name carries the reuse identifier.
    setObjectName(QString::fromLatin1(ReuseIdentifier));
    // With 8-pixel margins, 64 minus 16 leaves 48, exactly the picture side, so the picture fills
    // the row's height.
    setFixedHeight(RowHeight);
    setLayoutDirection(Qt::RightToLeft);
    // Without auto-fill, the Window colour set in awakeFromNib would not paint the background.
    setAutoFillBackground(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Margin, Margin, Margin, Margin);
    row->setSpacing(Margin);

    m_img = new QLabel(this);
    m_img->setObjectName(QStringLiteral("img"));
    m_img->setFixedSize(PictureSide, PictureSide);
    m_img->setScaledContents(true);
    row->addWidget(m_img, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_lblName = makeLabel(this, QStringLiteral("lblName"));
    texts->addWidget(m_lblName);
    m_lblProfile = makeLabel(this, QStringLiteral("lblProfile"));
    m_lblProfile->setText(QStringLiteral("مشاهدهٔ پروفایل"));
    texts->addWidget(m_lblProfile);
    // Stretch 1 gives the text column every pixel the picture does not take.
    row->addLayout(texts, 1);

    // Called last because it sets fonts on the labels, which must exist by then.
    awakeFromNib();
}

void CellUserList::awakeFromNib()
{
    const AppSetting setting;
    setting.setAllFonts(m_lblName, 12);
    setting.setAllFonts(m_lblProfile, 9);
    QPalette pal = palette();
    // Both colours are looked up by key in AppSetting on each construction.
    pal.setColor(QPalette::Window, setting.getColor(QStringLiteral("CLR_LISTSBG")));
    pal.setColor(QPalette::WindowText, setting.getColor(QStringLiteral("CLR_LISTSTX")));
    setPalette(pal);
}
