#include "posts/Cell1.h"

#include "core/AppSetting.h"
#include "platform/network/ImageLoader.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/AspectFillImageView.h"
#include "platform/widgets/RoundedCorners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

constexpr int Margin = 8;
constexpr int PictureWidth = 124;
constexpr int PictureHeight = 72;

} // namespace

Cell1::Cell1(QWidget *parent)
    : PressableWidget(parent, PressPropagation::Consume)
{
    setObjectName(QString::fromLatin1(ReuseIdentifier));
    setFixedHeight(RowHeight);

    // The row's layout: picture at the leading edge (the right, in the
    // application's right-to-left layout), title and time beside it.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Margin, Margin, Margin, Margin);
    row->setSpacing(Margin);

    // The thumbnail covers its box with its aspect kept.
    m_imgPic = new AspectFillImageView(this);
    m_imgPic->setObjectName(QStringLiteral("img_pic"));
    m_imgPic->setFixedSize(PictureWidth, PictureHeight);
    row->addWidget(m_imgPic, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_lblTitle = SiteText::label(this);
    m_lblTitle->setObjectName(QStringLiteral("lbl_title"));
    m_lblTitle->setWordWrap(true);
    m_lblTitle->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_lblTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    texts->addWidget(m_lblTitle, 1);
    m_lblTime = SiteText::label(this);
    m_lblTime->setObjectName(QStringLiteral("lbl_time"));
    m_lblTime->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    texts->addWidget(m_lblTime, 0);
    row->addLayout(texts, 1);

    awakeFromNib();
}

void Cell1::awakeFromNib()
{
    const AppSetting setting;
    setting.setAllFonts(m_lblTitle, 13);
    setting.setAllFonts(m_lblTime, 10);

    m_background = setting.getColor(QStringLiteral("CLR_LISTSBG"));
    QPalette titlePalette = m_lblTitle->palette();
    titlePalette.setColor(QPalette::WindowText, setting.getColor(QStringLiteral("CLR_LISTSTX")));
    m_lblTitle->setPalette(titlePalette);
    // A row stands in a list's viewport, whose background role (Base) would
    // make its labels draw in the Text colour: they keep WindowText.
    m_lblTitle->setForegroundRole(QPalette::WindowText);
    m_lblTime->setForegroundRole(QPalette::WindowText);

    if (!setting.displayPostTime())
        m_lblTime->hide();

    m_cornerRadius = 2.0;
}

void Cell1::setPicture(const QUrl &url)
{
    // An empty URL still goes through the loader: it shows the placeholder
    // and forgets the picture asked for earlier in this row.
    ImageLoader::setImageWithURL(m_imgPic, url, ImageLoader::placeholderImage());
}

void Cell1::paintEvent(QPaintEvent *)
{
    RoundedCorners::fill(this, m_background, m_cornerRadius);
}

void Cell1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Clip the row (and the picture in it) to its rounded corners.
    RoundedCorners::clip(this, m_cornerRadius);
}
