#pragma once

#include <QByteArray>
#include <QJsonValue>

// A value as the preference store gives it back: a JSON value of the kind
// stored, or data (bytes, such as an archive). Data is no JSON kind: taken as
// a JSON value it is nothing, so that no text, number or document is ever
// read out of it (its integer value is 0, it is no text and parses as no
// document), and its bytes are kept beside it.
class StoredValue : public QJsonValue
{
public:
    StoredValue(const QJsonValue &json = QJsonValue(QJsonValue::Undefined));
    static StoredValue fromData(const QByteArray &data);

    bool isData() const { return m_isData; }
    // The bytes of data; empty for every other kind.
    QByteArray data() const { return m_data; }

private:
    QByteArray m_data;
    bool m_isData = false;
};
