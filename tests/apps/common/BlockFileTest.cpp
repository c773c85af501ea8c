// Reading the connection block file: private files, and the plant's block shared with its
// group only, are read; anything else is refused with what to do about it.
#include "apps/common/BlockFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr auto kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString refusal(const QString& path, const QString& group) {
    try {
        apps::readBlockFile(path, group);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

class BlockFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("block"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SERVER NAME=file:/x.db\n");
    }
    void setMode(QFileDevice::Permissions permissions) {
        ASSERT_TRUE(QFile::setPermissions(path, permissions));
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(BlockFile, APrivateFileIsReadAndAnExposedOneRefused) {
    // The group the file has here: the plant's group in the cases that share with it.
    const QString ownGroup = QString::fromLocal8Bit(getgrgid(getegid())->gr_name);
    const bool root = geteuid() == 0;
    struct Case {
        const char* name;
        QFileDevice::Permissions mode;
        QString plantGroup;
        bool refused;
    };
    const Case cases[] = {
        {"private", kOwner, ownGroup, false},
        {"others read", kOwner | QFileDevice::ReadOther, ownGroup, true},
        {"others write", kOwner | QFileDevice::WriteOther, ownGroup, true},
        {"group writes", kOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup, ownGroup, true},
        {"group reads, not the plant's group", kOwner | QFileDevice::ReadGroup,
         QStringLiteral("no-such-plant-group"), true},
        // root's file readable by the plant's group alone: the plant's block.
        {"plant's group reads root's file", kOwner | QFileDevice::ReadGroup, ownGroup, !root},
        {"plant's group and others read", kOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
         ownGroup, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        setMode(k.mode);
        const QString message = refusal(path, k.plantGroup);
        EXPECT_EQ(!message.isEmpty(), k.refused) << message.toStdString();
        if (k.refused) {
            EXPECT_TRUE(message.contains(QStringLiteral("chmod 600 ") + path))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("chmod 640 ") + path))
                << message.toStdString();
        }
    }
}

TEST_F(BlockFile, AMissingFileIsNamed) {
    const QString missing = dir.filePath(QStringLiteral("nao-existe"));
    EXPECT_EQ(refusal(missing, QStringLiteral("r10ph")),
              QStringLiteral("Não foi possível ler o bloco de conexão %1: o arquivo não existe.")
                  .arg(missing));
}

} // namespace
