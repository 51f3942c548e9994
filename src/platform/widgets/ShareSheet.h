#pragma once

#include "platform/widgets/SheetBackdrop.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QUrl>

#include <functional>

// The share sheet: the application's sheet (over the window, dimmed, a panel
// at its bottom; Escape or a press beside the panel cancels) listing where
// the shared items can go:
// the clipboard (texts and links), a new mail (texts and links in its body),
// the browser (the first web link) and a file (the first item of bytes, or
// the first local file, which is copied file to file).
// Only the targets that fit the items are offered.
//
// Test seam: while an observer is installed, present() shows nothing and
// hands the items to it.
class QTimer;

class ShareSheet : public QDialog
{
    Q_OBJECT
public:
    struct Item {
        enum class Kind { Text, Url, Data, File };
        Kind kind = Kind::Text;
        QString text;
        QUrl url;
        QByteArray data;
        QString fileName; // suggested name when data is saved
        QString path; // a local file, shared by its path (never read into memory)

        static Item fromText(const QString &text);
        static Item fromUrl(const QUrl &url);
        static Item fromData(const QByteArray &data, const QString &fileName = QString());
        // fileName: the name a save proposes (default: the file's own).
        static Item fromFile(const QString &path, const QString &fileName = QString());
        bool operator==(const Item &other) const = default;
    };

    enum class Target { Copy, Mail, OpenLink, SaveFile };

    static constexpr int ButtonHeight = 44;
    static constexpr int MaxPanelWidth = SheetBackdrop::MaxPanelWidth;

    explicit ShareSheet(const QList<Item> &items, QWidget *parent = nullptr);

    QList<Item> items() const { return m_items; }
    QList<Target> targets() const { return m_targets; }
    // Carries the items to the target and closes the sheet. A target that is
    // not offered does nothing. SaveFile first asks for the file.
    void choose(Target target);

    // The texts and links as one text, one per line, in their order.
    QString sharedText() const;
    // The sheet's preview of a shared text: its first PreviewCharacters
    // characters (with an ellipsis when there are more), each line whose
    // first strong letter is Latin (an address) isolated left to right
    // (U+2066 ... U+2069), and in a Persian line each run of Latin words
    // (an address, a name), so that the sheet's right-to-left preview does
    // not move an address's trailing "/" or "?" to its other end, nor the
    // address to the other side of its line.
    static QString previewText(const QString &text);
    static constexpr int PreviewCharacters = 300;

    // Shows a sheet over parent's window (it closes and deletes itself after a
    // choice or a cancel) and returns it; the caller does not wait for it.
    // While an observer is installed nothing is shown and nullptr is returned.
    static ShareSheet *present(QWidget *parent, const QList<Item> &items);

    // One observer at a time: whoever installs it keeps what it captures and
    // removes it by installing an empty one. Main thread only.
    using Observer = std::function<void(const QList<Item> &items)>;
    static void setObserver(Observer observer);

signals:
    // After the items reached a target (for SaveFile: once the file is written).
    void shared(ShareSheet::Target target);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Covers the window of the parent (or sits at the bottom of the screen).
    void place();
    void saveTo(const QString &path);
    QUrl firstWebLink() const;
    const Item *firstData() const;

    QList<Item> m_items;
    QList<Target> m_targets;
    QWidget *m_panel = nullptr;
    SheetBackdrop m_backdrop { this };
};
