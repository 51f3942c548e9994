/*
 * A post tile: the picture fills the top and a centred title of up to two lines fills the bottom,
 * on a background painted and clipped to rounded corners. The constructor builds both parts and
 * awakeFromNib() applies the site's font, colours and corner radius; each resize lays out the
 * parts again.
 */
#include "home/CellVertical.h"

#include "core/AppSetting.h"
#include "home/BlockPictureView.h"
#include "home/HomeBlockSupport.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/RoundedCorners.h"

#include <QFontMetrics>
#include <QLabel>
#include <QUrl>

#include <algorithm>

namespace
{

constexpr int TitleMargin = 6;
constexpr int TitleLines = 2;

} // namespace

CellVertical::CellVertical(QWidget *parent)
    : PressableWidget(parent, PressPropagation::Consume)
{
    setObjectName(QString::fromLatin1(ReuseIdentifier));
    setCursor(Qt::PointingHandCursor);

    m_imgPic = new BlockPictureView(this);
    m_imgPic->setObjectName(QStringLiteral("img_pic"));

    m_lblTitle = SiteText::label(this);
    m_lblTitle->setObjectName(QStringLiteral("lbl_title"));
    m_lblTitle->setWordWrap(true);
    m_lblTitle->setAlignment(Qt::AlignCenter);
    // A press on the title reaches the tile itself.
    m_lblTitle->setAttribute(Qt::WA_TransparentForMouseEvents);

    awakeFromNib();
}

void CellVertical::awakeFromNib()
{
    const AppSetting setting;
    HomeBlockSupport::setAllFonts(m_lblTitle, 12);
    m_background = setting.getColor(QStringLiteral("CLR_LISTSBG"));
    HomeBlockSupport::setTextColor(m_lblTitle, setting.getColor(QStringLiteral("CLR_LISTSTX")));
    // The same radius is used for painting the background and for clipping the tile.
    m_cornerRadius = 2.0;
}

QLabel *CellVertical::img_pic() const
{
    return m_imgPic;
}

void CellVertical::setPicture(const QUrl &url)
{
    // An empty URL still goes through the loader: it shows the placeholder
    // and forgets whatever this tile asked for before.
    ImageLoader::setImageWithURL(m_imgPic, url, ImageLoader::placeholderImage());
}

void CellVertical::layoutViews()
{
    // Room for two lines of the title in its font.
    const int titleHeight = std::min(TitleLines * m_lblTitle->fontMetrics().lineSpacing() + TitleMargin, height() / 2);
    m_imgPic->setGeometry(0, 0, width(), height() - titleHeight);
    m_lblTitle->setGeometry(TitleMargin, height() - titleHeight, std::max(0, width() - 2 * TitleMargin), titleHeight);
}

void CellVertical::paintEvent(QPaintEvent *)
{
    RoundedCorners::fill(this, m_background, m_cornerRadius);
}

void CellVertical::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
    // Clip the tile (and its picture) to its rounded corners.
    RoundedCorners::clip(this, m_cornerRadius);
}
