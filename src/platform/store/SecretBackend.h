#pragma once

#include <QString>

#include <functional>

// Where secrets are kept beyond the process: the system's secret store, or a
// stand-in. Every operation answers once, through its callback, on the main
// thread and never before the call has returned.
class SecretBackend
{
public:
    enum class Status {
        Ok, // done; a read carries the value
        NotFound, // a read or a removal found no entry under the key
        Failed, // the store could not be reached or refused; see error
    };

    struct Result {
        Status status = Status::Failed;
        QString value; // a read's value; empty otherwise
        QString error; // a description for Failed; never holds a value
    };

    using Callback = std::function<void(const Result &)>;

    virtual ~SecretBackend() = default;

    virtual void read(const QString &key, Callback done) = 0;
    virtual void write(const QString &key, const QString &value, Callback done) = 0;
    virtual void remove(const QString &key, Callback done) = 0;
};
