#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ViewController;

// Screens made by identifier, and the segues between them. A storyboard is
// named ("Main") and lives for the whole process; the application registers
// its screens and segues once at start (MainStoryboard::registerAll).
class Storyboard
{
public:
    enum class SegueKind {
        Push, // pushed on the source's navigation controller
        Modal, // presented over the source
        Custom, // handed to a performer function
    };
    using ScreenFactory = std::function<ViewController *()>;
    using SeguePerformer = std::function<void(ViewController *source, ViewController *destination)>;

    struct Segue {
        QString source;
        QString identifier;
        QString destination;
        SegueKind kind = SegueKind::Push;
        SeguePerformer performer;
    };

    // The storyboard of that name, made empty on first use.
    static Storyboard *named(const QString &name);

    QString name() const { return m_name; }

    void registerScreen(const QString &identifier, ScreenFactory factory);
    template<typename Screen> void registerScreen(const QString &identifier)
    {
        registerScreen(identifier, []() -> ViewController * { return new Screen; });
    }
    bool hasScreen(const QString &identifier) const;
    // A new screen, or nullptr for an identifier nobody registered. The
    // caller owns the screen until a container takes it.
    ViewController *instantiateViewController(const QString &identifier);

    void setInitialScreen(const QString &identifier) { m_initial = identifier; }
    QString initialScreen() const { return m_initial; }
    ViewController *instantiateInitialViewController();

    // A segue leaves from a source, named either by the source screen's
    // storyboard identifier or by its class name (a subclass inherits the
    // segues of its base classes).
    void registerSegue(
        const QString &source, const QString &identifier, const QString &destination, SegueKind kind = SegueKind::Push);
    void registerSegue(
        const QString &source, const QString &identifier, const QString &destination, SeguePerformer performer);
    std::optional<Segue> segue(const ViewController *source, const QString &identifier) const;

    // Forgets every screen and segue (tests).
    void clear();

private:
    explicit Storyboard(const QString &name);

    QString m_name;
    QString m_initial;
    QHash<QString, ScreenFactory> m_screens;
    QList<Segue> m_segues;
};
