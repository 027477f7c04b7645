#include "core/single_instance.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SingleInstance, SecondHolderIsRefusedWhileTheFirstLives)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tavolin.lock"));
    {
        SingleInstance first(path);
        ASSERT_TRUE(first.tryAcquire());
        EXPECT_TRUE(first.tryAcquire()); // asking again keeps it

        SingleInstance second(path);
        EXPECT_FALSE(second.tryAcquire());
        EXPECT_FALSE(second.held());
    }
    // The first instance ended: the next start runs.
    SingleInstance next(path);
    EXPECT_TRUE(next.tryAcquire());
}

TEST(SingleInstance, LockOfADeadProcessIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tavolin.lock"));
    // A lock file left by a crash: a process id above Linux's largest possible one, on this host.
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("4194400\ntavolin\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    SingleInstance instance(path);
    EXPECT_TRUE(instance.tryAcquire());
}

TEST(SingleInstance, LockLivesInTheRuntimeFolder)
{
    const QString path = SingleInstance::defaultLockPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/tavolin.lock")));
    EXPECT_TRUE(QDir::isAbsolutePath(path));
}
