#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// The wall time of the named steps of a start-up, for the start-up
// benchmark. Off unless enable() was called; a step then costs one test.
// Steps nest: the time of a step excludes the steps begun inside it, so the
// totals of all steps add up to the time they cover. Main thread only.
class StartupTrace
{
public:
    // Starts the clock; steps are counted from now on.
    static void enable();
    static bool isEnabled();
    // Nanoseconds since enable().
    static qint64 elapsed();

    // A step begins and ends; end() closes the step begun last. A name is a
    // literal: only its address is kept.
    static void begin(const char *name);
    static void end();

    // Nanoseconds per step name, in the order the names were first begun.
    static QList<std::pair<QByteArray, qint64>> totals();

    // One step over a scope.
    class Step
    {
    public:
        explicit Step(const char *name)
            : m_on(isEnabled())
        {
            if (m_on)
                begin(name);
        }
        ~Step()
        {
            if (m_on)
                end();
        }
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        bool m_on;
    };
};
