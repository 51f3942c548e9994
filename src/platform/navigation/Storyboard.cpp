/*
 * Keeps named storyboards in a process-wide map. Each board holds screen factories keyed by
 * identifier and a list of segues keyed by source and identifier. named creates a board on first
 * request and returns the same pointer afterwards. instantiateViewController runs a factory and
 * stamps the new screen with the board and identifier. segue later uses that identifier first,
 * then the screen's class names.
 */
#include "platform/navigation/Storyboard.h"

#include "platform/navigation/ViewController.h"

#include <QMetaObject>

#include <map>

namespace
{

// A function-local static, so the map is built on first call rather than during static
// initialization. The unique_ptrs keep each board alive until exit, so pointers from named stay
// valid.
std::map<QString, std::unique_ptr<Storyboard>> &boards()
{
    static std::map<QString, std::unique_ptr<Storyboard>> all;
    return all;
}

} // namespace

Storyboard::Storyboard(const QString &name)
    : m_name(name)
{
}

Storyboard *Storyboard::named(const QString &name)
{
    auto &all = boards();
    auto it = all.find(name);
    if (it == all.end())
        it = all.emplace(name, std::unique_ptr<Storyboard>(new Storyboard(name))).first;
    return it->second.get();
}

void Storyboard::registerScreen(const QString &identifier, ScreenFactory factory)
{
    if (identifier.isEmpty() || !factory)
        return;
    m_screens.insert(identifier, std::move(factory));
}

bool Storyboard::hasScreen(const QString &identifier) const
{
    return m_screens.contains(identifier);
}

ViewController *Storyboard::instantiateViewController(const QString &identifier)
{
    const auto it = m_screens.constFind(identifier);
    if (it == m_screens.constEnd())
        return nullptr;
    // A factory may return nullptr; then nothing is stamped and nullptr goes back to the caller.
    ViewController *screen = (*it)();
    if (screen) {
        // segue() and ViewController::performSegue read these two fields to find this board and
        // the screen's segues by identifier.
        screen->m_storyboard = this;
        screen->m_storyboardIdentifier = identifier;
    }
    return screen;
}

ViewController *Storyboard::instantiateInitialViewController()
{
    return m_initial.isEmpty() ? nullptr : instantiateViewController(m_initial);
}

void Storyboard::registerSegue(
    const QString &source, const QString &identifier, const QString &destination, SegueKind kind)
{
    // Registering the same source and identifier again replaces the earlier segue. Without this,
    // find in segue() would keep returning the first match.
    m_segues.removeIf([&](const Segue &s) { return s.source == source && s.identifier == identifier; });
    m_segues.append(Segue { source, identifier, destination, kind, {} });
}

void Storyboard::registerSegue(
    const QString &source, const QString &identifier, const QString &destination, SeguePerformer performer)
{
    m_segues.removeIf([&](const Segue &s) { return s.source == source && s.identifier == identifier; });
    m_segues.append(Segue { source, identifier, destination, SegueKind::Custom, std::move(performer) });
}

std::optional<Storyboard::Segue> Storyboard::segue(const ViewController *source, const QString &identifier) const
{
    if (!source)
        return std::nullopt;
    auto find = [&](const QString &key) -> std::optional<Segue> {
        for (const Segue &s : m_segues) {
            if (s.source == key && s.identifier == identifier)
                return s;
        }
        return std::nullopt;
    };
    // An identifier match wins over class names. A screen made as "Detail" gets the "Detail" segue
    // "next" even if its class also has one.
    if (!source->storyboardIdentifier().isEmpty()) {
        if (auto s = find(source->storyboardIdentifier()))
            return s;
    }
    // Walks from the most derived class upward and stops before ViewController itself, so a
    // subclass's segue overrides its base's. For B deriving A deriving ViewController, it tries
    // "B" then "A".
    for (const QMetaObject *mo = source->metaObject(); mo && mo != &ViewController::staticMetaObject;
         mo = mo->superClass()) {
        if (auto s = find(QString::fromLatin1(mo->className())))
            return s;
    }
    return std::nullopt;
}

void Storyboard::clear()
{
    // Only the contents go; the board and its name stay, and named still returns this pointer.
    m_initial.clear();
    m_screens.clear();
    m_segues.clear();
}
