/*
 * Gives a test a throwaway data folder: reset replaces the temporary directory, points AppPaths at
 * it and drops the cached preferences and info values, and clear drops the preferences and deletes
 * the folder. The static helpers read fixture files and store settings.
 */
#include "TestDataFolder.h"

#include "core/AppSetting.h"
#include "platform/store/AppPaths.h"
#include "platform/store/Bundle.h"
#include "platform/store/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTest>

bool TestDataFolder::reset()
{
    // Assigning the new directory destroys the previous one, which removes its folder and
    // contents.
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid())
        return false;
    AppPaths::setDataDir(m_dir->path());
    UserDefaults::resetStandard();
    Bundle::resetInfoValues();
    return true;
}

void TestDataFolder::clear()
{
    UserDefaults::resetStandard();
    m_dir.reset();
}

QString TestDataFolder::filePath(const QString &name) const
{
    return m_dir ? m_dir->filePath(name) : QString();
}

QString TestDataFolder::path() const
{
    return m_dir ? m_dir->path() : QString();
}

QByteArray TestDataFolder::fixture(const QString &path)
{
    // A relative path is taken under TESTS_SOURCE_DIR, so "core/data/x.json" becomes
    // TESTS_SOURCE_DIR/core/data/x.json.
    const QString full = QDir::isAbsolutePath(path) ? path : QStringLiteral(TESTS_SOURCE_DIR "/") + path;
    QFile file(full);
    if (!file.open(QIODevice::ReadOnly)) {
        QTest::qFail(qPrintable(QStringLiteral("fixture missing: ") + full), __FILE__, __LINE__);
        return {};
    }
    return file.readAll();
}

bool TestDataFolder::storeSettings(const QString &fixture)
{
    const QString path = fixture.isEmpty() ? QStringLiteral(SAMPLE_SITE_DATA "/settings.json") : fixture;
    const QByteArray bytes = TestDataFolder::fixture(path);
    // An empty fixture also returns false, like a missing one, which has already failed the test.
    if (bytes.isEmpty())
        return false;
    AppSetting().UpdateSetting(QString::fromUtf8(bytes));
    return true;
}
