#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QWidget>

class QLabel;
class QVariantAnimation;

// A one-line text field whose placeholder sits inside the field while it is
// idle and empty, and moves (animated, smaller) above the text when the field
// takes focus or holds text, so the reader always sees what the field is for.
// An error line under the field shows a message in red (fading in); an empty
// message hides it at once. The screens set the colours and fonts.
//
// The field owns its line edit, its placeholder label and its error label
// through Qt parents. Main thread only.
class LabeledTextField : public QWidget
{
    Q_OBJECT
public:
    enum class KeyboardType { Default, Email, Number, Phone, Url };

    explicit LabeledTextField(QWidget *parent = nullptr);
    ~LabeledTextField() override;

    // The component's own colours.
    static QColor greenColor();
    static QColor veryDarkGrayColor();
    static QColor darkGrayColor();
    static QColor errorColor();

    QString text() const;
    void setText(const QString &text);

    QString placeholder() const;
    void setPlaceholder(const QString &text);
    void setAttributedPlaceholder(const QString &text, const QColor &color, const QFont &font);

    // An empty message removes the error and hides the line.
    void setErrorMessage(const QString &message);
    QString errorMessage() const;

    // The colour of the underline and the raised placeholder while focused,
    // and of the selection.
    void setTintColor(const QColor &color);
    QColor tintColor() const { return m_tintColor; }
    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    // The placeholder's colour while the field is idle.
    void setPlaceholderColor(const QColor &color);
    QColor placeholderColor() const { return m_placeholderColor; }

    void setPlaceholderFont(const QFont &font);
    QFont placeholderFont() const { return m_placeholderFont; }
    void setTextFont(const QFont &font);

    // On: the placeholder rises when the field takes focus. Off: it rises
    // only once the field holds text. On by default.
    void setPlaceholderAnimatedOnFocus(bool animated);
    bool isPlaceholderAnimatedOnFocus() const { return m_animatedOnFocus; }

    void setEchoMode(QLineEdit::EchoMode mode);
    QLineEdit::EchoMode echoMode() const;
    // Left and right are meant on screen, whatever the layout direction.
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const;

    // Input hints for the kind of text; the number and phone kinds accept
    // only what their keypads can type. Every kind but Default, and a
    // password, shows its digits as typed (FieldStyle::showLatinDigits).
    void setKeyboardType(KeyboardType type);
    KeyboardType keyboardType() const { return m_keyboardType; }

    QLineEdit *lineEdit() const { return m_edit; }
    // The area of the text line (with its underline) in the field, under the
    // room of the raised placeholder: where a button beside the field lines up.
    QRect lineRect() const { return editRect(); }

    // Where the placeholder is heading (true: above the text).
    bool isPlaceholderRaised() const { return m_raised; }
    // The placeholder's label as shown now (for looks and tests).
    QLabel *placeholderLabel() const { return m_placeholderLabel; }
    QLabel *errorLabel() const { return m_errorLabel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void textChanged(const QString &text);
    void editingFinished();
    void returnPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont raisedFont() const;
    int raisedHeight() const;
    int editHeight() const;
    int errorHeight() const;
    QRect editRect() const;
    QRect loweredPlaceholderRect() const;
    QRect raisedPlaceholderRect() const;
    bool wantsRaised() const;
    void updatePlaceholderState(bool animate);
    void layoutPlaceholder();
    void layoutChildren();
    void applyColors();
    void fadeInError();
    Qt::Alignment placeholderAlignment() const;

    QLineEdit *m_edit = nullptr;
    QLabel *m_placeholderLabel = nullptr;
    QLabel *m_errorLabel = nullptr;
    QVariantAnimation *m_animation = nullptr;
    QString m_placeholder;
    QColor m_tintColor;
    QColor m_textColor;
    QColor m_placeholderColor;
    QFont m_placeholderFont;
    bool m_placeholderFontSet = false;
    bool m_animatedOnFocus = true;
    bool m_raised = false;
    qreal m_progress = 0; // 0: inside the field, 1: above it
    KeyboardType m_keyboardType = KeyboardType::Default;
};
