/*
 * Builds a modal, frameless top-level sheet whose panel sits at the bottom, holding a coloured
 * band (round picture, title, subtitle), a column of buttons and inputs, and an optional close
 * button. A button press, the close button, Escape, a press outside the panel and the timer all
 * end in dismiss(), which acts once: it stops the timer and backdrop, leaves the open-sheet list,
 * emits dismissed and calls close(), which with WA_DeleteOnClose schedules deletion. press()
 * copies the action before dismissing, so the action runs after the sheet has begun closing but
 * while its inputs still exist. paintEvent draws the backdrop and the band's colour behind the
 * child widgets.
 */
#include "platform/widgets/AlertSheet.h"

#include "platform/style/SiteText.h"
#include "platform/widgets/AlertSheetInput.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// A function-local static, so the list exists on first use. The constructor appends and both
// dismiss() and the destructor remove; a dismissed sheet still waiting for deletion is therefore
// no longer listed, and the second removal finds nothing and changes nothing.
QList<AlertSheet *> &sheets()
{
    static QList<AlertSheet *> list;
    return list;
}

// The picture cut to a circle of the given diameter.
QPixmap roundPicture(const QPixmap &picture, int diameter)
{
    // The result is always diameter by diameter and starts fully transparent; a null picture
    // returns it blank.
    QPixmap out(diameter, diameter);
    out.fill(Qt::transparent);
    if (picture.isNull())
        return out;
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(0, 0, diameter, diameter);
    painter.setClipPath(circle);
    // Expanding makes the shorter side equal the diameter, so the circle is filled and the longer
    // side is cropped evenly: a 144×72 picture at diameter 72 stays 144×72 and is drawn at x = (72
    // - 144) / 2 = -36.
    const QPixmap scaled = picture.scaled(diameter, diameter, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawPixmap((diameter - scaled.width()) / 2, (diameter - scaled.height()) / 2, scaled);
    return out;
}

QString colorName(const QColor &color)
{
    // HexArgb keeps the alpha channel in the style sheet text, so a translucent colour stays
    // translucent.
    return color.name(QColor::HexArgb);
}

} // namespace

AlertSheet::AlertSheet(QWidget *overWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_over(overWindow ? overWindow->window() : nullptr)
{
    setObjectName(QStringLiteral("AlertSheet"));
    // Closing deletes the sheet, so anything holding its pointer, such as the open-sheet list,
    // must drop it before close(), as dismiss() does.
    setAttribute(Qt::WA_DeleteOnClose);
    // Over a window the sheet draws that window, dimmed, behind its panel:
    // it needs no compositor. Alone it has round corners of its own.
    if (!m_over)
        setAttribute(Qt::WA_TranslucentBackground);
    // ApplicationModal blocks input to every other window while the sheet is shown.
    setWindowModality(Qt::ApplicationModal);
    if (m_over)
        setLayoutDirection(m_over->layoutDirection());

    // Over a window the sheet covers it, dimmed, with its panel at the
    // bottom; a click on the dimmed part closes the sheet.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    // The stretch above the panel takes all spare height, pushing the panel to the bottom of the
    // sheet.
    frame->addStretch(1);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    frame->addWidget(m_panel, 0, Qt::AlignHCenter);

    auto *outer = new QVBoxLayout(m_panel);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(8);

    m_band = new QWidget(m_panel);
    m_band->setObjectName(QStringLiteral("band"));
    auto *bandLayout = new QVBoxLayout(m_band);
    bandLayout->setContentsMargins(12, 16, 12, 12);
    bandLayout->setSpacing(4);
    m_pictureView = new QLabel(m_band);
    m_pictureView->setObjectName(QStringLiteral("picture"));
    m_pictureView->setFixedSize(PictureSize, PictureSize);
    bandLayout->addWidget(m_pictureView, 0, Qt::AlignHCenter);
    m_titleLabel = SiteText::label(m_band);
    m_titleLabel->setObjectName(QStringLiteral("title"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    bandLayout->addWidget(m_titleLabel);
    m_subtitleLabel = SiteText::label(m_band);
    m_subtitleLabel->setObjectName(QStringLiteral("subtitle"));
    m_subtitleLabel->setAlignment(Qt::AlignCenter);
    m_subtitleLabel->setWordWrap(true);
    bandLayout->addWidget(m_subtitleLabel);
    outer->addWidget(m_band);

    // Buttons and inputs share this column in the order they are added; the close button goes into
    // the panel's outer layout after it, so it stays last.
    m_buttonsLayout = new QVBoxLayout;
    m_buttonsLayout->setSpacing(6);
    outer->addLayout(m_buttonsLayout);

    m_timer.setSingleShot(true);
    // Single shot: the duration dismisses the sheet once.
    connect(&m_timer, &QTimer::timeout, this, &AlertSheet::dismiss);
    sheets().append(this);
}

AlertSheet::~AlertSheet()
{
    sheets().removeAll(this);
}

QList<AlertSheet *> AlertSheet::openSheets()
{
    return sheets();
}

void AlertSheet::addButton(const QString &title, std::function<void()> action)
{
    auto *button = new QPushButton(title, m_panel);
    button->setObjectName(QStringLiteral("sheetButton%1").arg(m_buttons.size()));
    button->setMinimumHeight(ButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    // Buttons and actions are appended together and never removed, so the captured index is also
    // the action's position in m_actions: the third button added presses index 2.
    const int index = int(m_buttons.size());
    connect(button, &QPushButton::clicked, this, [this, index] { press(index); });
    m_buttons.append(button);
    m_actions.append(std::move(action));
    m_buttonsLayout->addWidget(button);
    styleButton(button);
}

void AlertSheet::addInput(AlertSheetInput *input)
{
    // A null input or one already added is ignored.
    if (!input || m_inputs.contains(input))
        return;
    // Reparenting to the panel makes the sheet own the input, so it is deleted with the sheet; the
    // latest input added takes the focus.
    input->setParent(m_panel);
    input->setObjectName(QStringLiteral("sheetInput%1").arg(m_inputs.size()));
    m_inputs.append(input);
    m_buttonsLayout->addWidget(input);
    input->setFocus();
}

QStringList AlertSheet::buttonTitles() const
{
    QStringList titles;
    for (const QPushButton *button : m_buttons)
        titles.append(button->text());
    return titles;
}

void AlertSheet::setButtonTitleColor(const QColor &color)
{
    m_buttonTitleColor = color;
    // Existing buttons are restyled here, and addButton styles each new one, so the colour reaches
    // buttons added before and after; the close button keeps its own fixed style.
    for (QPushButton *button : std::as_const(m_buttons))
        styleButton(button);
}

void AlertSheet::setButtonBackgroundColor(const QColor &color)
{
    m_buttonBackground = color;
    for (QPushButton *button : std::as_const(m_buttons))
        styleButton(button);
}

void AlertSheet::setButtonFont(const QFont &font)
{
    m_buttonFont = font;
    for (QPushButton *button : std::as_const(m_buttons))
        styleButton(button);
}

void AlertSheet::styleButton(QPushButton *button) const
{
    button->setFont(m_buttonFont);
    // The pressed background is the normal one made darker by a factor of 1.2, so a press stays
    // visible on any colour.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px;"
                                         " padding: 6px 12px; }"
                                         "QPushButton:pressed { background: %3; }")
                              .arg(colorName(m_buttonTitleColor), colorName(m_buttonBackground),
                                  colorName(m_buttonBackground.darker(120))));
}

void AlertSheet::showAlert(const QPixmap &picture, const QColor &color, const QString &title, const QString &subtitle,
    const QString &closeButtonTitle, double duration)
{
    m_picture = picture;
    m_color = color;
    m_title = title;
    m_subtitle = subtitle;
    m_duration = duration;

    m_pictureView->setPixmap(roundPicture(picture, PictureSize));
    m_pictureView->setVisible(!picture.isNull());
    m_titleLabel->setText(title);
    m_titleLabel->setVisible(!title.isEmpty());
    m_subtitleLabel->setText(subtitle);
    m_subtitleLabel->setVisible(!subtitle.isEmpty());
    // Text is black on a light band (lightness above 0.6, such as white) and white on a dark one
    // (such as dark blue).
    const QColor text = color.lightnessF() > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colorName(text)));
    m_subtitleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colorName(text)));

    // The close button is made here rather than in the constructor, and it takes the button font
    // current at this call only.
    if (!closeButtonTitle.isEmpty()) {
        m_closeButton = new QPushButton(closeButtonTitle, m_panel);
        m_closeButton->setObjectName(QStringLiteral("closeButton"));
        m_closeButton->setMinimumHeight(ButtonHeight);
        m_closeButton->setFont(m_buttonFont);
        m_closeButton->setStyleSheet(
            QStringLiteral("QPushButton { color: #333; background: #e6e6e6; border: none; border-radius: 6px; }"));
        connect(m_closeButton, &QPushButton::clicked, this, &AlertSheet::dismiss);
        m_panel->layout()->addWidget(m_closeButton);
    }

    // The backdrop is given the panel and the window to cover before the sheet is shown.
    m_backdrop.place(m_panel, m_over);
    show();
    raise();
    activateWindow();
    // Seconds become milliseconds: 2.5 gives 2500; zero or less starts no timer.
    if (duration > 0)
        m_timer.start(int(duration * 1000));
}

void AlertSheet::press(int index)
{
    // Once dismissed, a second click or an index outside the actions runs nothing.
    if (m_dismissed || index < 0 || index >= m_actions.size())
        return;
    // The action is copied before dismiss() so it still runs after the sheet has started closing;
    // deletion is deferred, so input texts can still be read inside it.
    const std::function<void()> action = m_actions.at(index);
    dismiss();
    if (action)
        action();
}

void AlertSheet::dismiss()
{
    // The flag makes dismissal happen once, whichever of the timer, buttons, Escape or outside
    // press comes first.
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_timer.stop();
    m_backdrop.stop();
    sheets().removeAll(this);
    emit dismissed();
    close();
}

void AlertSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_backdrop.paint(painter, m_panel);
    QPainterPath band;
    // The band's geometry is relative to the panel, so it is shifted by the panel's position into
    // the sheet's coordinates; an invalid colour paints gray.
    band.addRoundedRect(QRectF(m_band->geometry().translated(m_panel->pos())), 10, 10);
    painter.fillPath(band, m_color.isValid() ? m_color : QColor(Qt::gray));
}

void AlertSheet::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the sheet as its close button would: no action runs.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AlertSheet::mousePressEvent(QMouseEvent *event)
{
    // A press beside the panel closes the sheet as its close button would.
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        event->accept();
        dismiss();
        return;
    }
    QWidget::mousePressEvent(event);
}
