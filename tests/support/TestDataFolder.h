#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A fresh, empty data folder for a test program (or one case): the
// application's files, preferences and info values start from nothing.
//
//     TestDataFolder m_data;                 // a member of the test class
//     void initTestCase() { QVERIFY(m_data.reset()); }
//     ...
//     QVERIFY(TestDataFolder::storeSettings());   // the sample settings
//
// reset() may be called again (e.g. in init()) for a new empty folder.
// Main thread only.
class TestDataFolder
{
public:
    // Makes a new temporary folder, points the application's data folder at
    // it and forgets the stored preferences and info values. False when the
    // folder could not be made.
    bool reset();
    // Forgets the stored preferences and removes the folder (e.g. in
    // cleanup(), so that nothing of a case is left for the next).
    void clear();
    QString path() const;
    // A path inside the folder.
    QString filePath(const QString &name) const;

    // Stores a settings document from a fixture (a path under tests/ or an
    // absolute one; by default the sample site's settings) as the site's
    // last settings, as a start with stored documents would find them.
    static bool storeSettings(const QString &fixture = QString());
    // The bytes of a fixture file (a path under tests/ or an absolute one);
    // fails the running test when it is missing.
    static QByteArray fixture(const QString &path);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
