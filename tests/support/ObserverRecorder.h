#pragma once

#include <QList>

// Keeps what a platform class tells its observer (Source::setObserver with a
// std::function taking const Item &), for tests. Main thread only, like the
// observed classes.
//
// Two ways to use it:
//   - an instance records while it lives:
//         MessageBarRecorder bars;
//         ...;
//         QCOMPARE(bars.shown().size(), 1);
//   - the process-wide recording for suites that record across test
//     functions: startRecording() (clears), stopRecording() (keeps what was
//     recorded), recorded(), clearRecorded().
// Only one observer is installed at a time: the latest start wins, and an
// instance's end or stopRecording() removes whichever observer is set.
template<typename Source, typename Item> class ObserverRecorder
{
public:
    ObserverRecorder()
    {
        Source::setObserver([this](const Item &item) { m_shown.append(item); });
    }
    ~ObserverRecorder() { Source::setObserver({}); }
    ObserverRecorder(const ObserverRecorder &) = delete;
    ObserverRecorder &operator=(const ObserverRecorder &) = delete;

    const QList<Item> &shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

    static void startRecording()
    {
        s_recorded.clear();
        Source::setObserver([](const Item &item) { s_recorded.append(item); });
    }
    static void stopRecording() { Source::setObserver({}); }
    static QList<Item> recorded() { return s_recorded; }
    static void clearRecorded() { s_recorded.clear(); }

private:
    QList<Item> m_shown;
    static inline QList<Item> s_recorded;
};
