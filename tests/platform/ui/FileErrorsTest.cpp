#include "platform/ui/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(FileErrors, SayWhatIsWrongInTheInterfaceLanguageNamingThePlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("sem-pasta"));
    struct Case {
        QString path;
        ui::FileAccess access;
        QString reason;
    };
    const Case cases[] = {
        {missing + QStringLiteral("/registro.pdf"), ui::FileAccess::Write,
         QStringLiteral("a pasta \"%1\" não existe").arg(missing)},
        {missing + QStringLiteral("/bloco"), ui::FileAccess::Read,
         QStringLiteral("a pasta \"%1\" não existe").arg(missing)},
        {dir.filePath(QStringLiteral("nada")), ui::FileAccess::Read,
         QStringLiteral("o arquivo não existe")},
        {dir.path(), ui::FileAccess::Write,
         QStringLiteral("o caminho é uma pasta, não um arquivo")},
        {QString(), ui::FileAccess::Write, QStringLiteral("nenhum nome de arquivo foi informado")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::fileFailureReason(c.path, c.access), c.reason) << c.path.toStdString();
}

TEST(FileErrors, PermissionsAreNamed) {
    if (geteuid() == 0)
        GTEST_SKIP() << "the administrator may write anywhere";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locked = dir.filePath(QStringLiteral("trancada"));
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(ui::fileFailureReason(locked + QStringLiteral("/x.pdf"), ui::FileAccess::Write),
              QStringLiteral("sem permissão para criar arquivos na pasta \"%1\"").arg(locked));
    const QString readOnly = dir.filePath(QStringLiteral("fixo.pdf"));
    QFile file(readOnly);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    EXPECT_EQ(ui::fileFailureReason(readOnly, ui::FileAccess::Write),
              QStringLiteral("sem permissão para gravar o arquivo"));
    QFile::setPermissions(readOnly, QFile::WriteOwner);
    EXPECT_EQ(ui::fileFailureReason(readOnly, ui::FileAccess::Read),
              QStringLiteral("sem permissão para ler o arquivo"));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
