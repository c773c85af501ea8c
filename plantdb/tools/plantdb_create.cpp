// plantdb-create: creates a plant database file for the embedded driver, with the schema,
// the module's logon user, the application role and optionally a demo plant.
//
// The passwords are the administrator's choice and never appear on the command line
// (where any user of the machine could read them): they come from a file
// (--password-file, first line the user's password, second line the role's), from the
// environment (R10_PLANTDB_USER_PASSWORD, R10_PLANTDB_ROLE_PASSWORD) or, failing both,
// from standard input (prompted without echo on a terminal).

#include "plantdb/PlantDatabase.h"
#include "plantdb/PlantDbDriver.h"
#include "platform/db/Error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Counted in QString units, not bytes: "é" takes two bytes in UTF-8 but counts once.
constexpr int kMinPasswordLength = 8;

// Turns terminal echo off for its lifetime.
class NoEcho {
public:
    // Echo changes only when standard input is a terminal whose settings could be read; a pipe or
    // file is left alone.
    NoEcho() {
        active_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0;
        if (!active_)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards input typed but not yet read, which would otherwise become the
        // start of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~NoEcho() {
        if (active_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    // A copy would restore the terminal when the first of the two is destroyed, bringing echo back
    // too early.
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    termios saved_{};
    // True only once saved_ holds settings read from the terminal; without it the destructor would
    // apply a zeroed termios.
    bool active_ = false;
};

// Prompts go to standard error, so redirected standard output does not contain them. End of input
// yields an empty string, which the length check in main refuses.
QString readSecretLine(const char* prompt) {
    const bool tty = isatty(STDIN_FILENO);
    if (tty)
        std::cerr << prompt << std::flush;
    std::string line;
    {
        // The inner block restores echo as soon as the line is read, before anything else is
        // printed.
        NoEcho noEcho;
        if (!std::getline(std::cin, line))
            line.clear();
    }
    if (tty)
        std::cerr << '\n';
    // getline removes only the '\n'; a line piped from a CRLF file would keep '\r' as part of the
    // password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

struct Secrets {
    QString user, role;
};

// A password file supplies both values and ends the search; if it has one line, the role stays
// empty and main refuses it. Without a file each value is looked up on its own: with only the
// user's variable set, only the role is asked for.
Secrets readSecrets(const QString& passwordFile) {
    Secrets s;
    if (!passwordFile.isEmpty()) {
        QFile f(passwordFile);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw db::Error(QStringLiteral("Cannot read %1").arg(passwordFile));
        QTextStream in(&f);
        s.user = in.readLine();
        s.role = in.readLine();
        return s;
    }
    s.user = qEnvironmentVariable("R10_PLANTDB_USER_PASSWORD");
    s.role = qEnvironmentVariable("R10_PLANTDB_ROLE_PASSWORD");
    if (s.user.isEmpty()) {
        s.user = readSecretLine("Password for the database user: ");
        // isatty is tested first so that piped input is not read a second time: with neither
        // variable set, line one is the user's password and line two the role's, with no repeats.
        if (isatty(STDIN_FILENO) && s.user != readSecretLine("Repeat it: "))
            throw db::Error(QStringLiteral("The passwords do not match"));
    }
    if (s.role.isEmpty()) {
        s.role = readSecretLine("Password for the role: ");
        if (isatty(STDIN_FILENO) && s.role != readSecretLine("Repeat it: "))
            throw db::Error(QStringLiteral("The passwords do not match"));
    }
    return s;
}

// A missing option returns the fallback unchecked. A given one must parse whole as an int: "12x"
// and "3000000000" both throw.
int positive(const QCommandLineParser& p, const QString& name, int fallback) {
    if (!p.isSet(name))
        return fallback;
    bool ok = false;
    const int v = p.value(name).toInt(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("--%1 needs a whole number").arg(name));
    return v;
}

} // namespace

// Options are checked first, then the passwords are read, then the database is created. An
// exception from any of these steps ends in one message on standard error and exit code 1.
int main(int argc, char* argv[]) {
    // The file holds the password digests of the plant's users: it, and the journal SQLite
    // writes beside it, are the owner's alone from their first byte (the database is built
    // under another name and renamed, so the mode it is born with is the one it keeps).
    umask(077);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plantdb-create"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a plant database file for the embedded driver.\n"
        "Passwords: --password-file FILE (line 1 user, line 2 role), or the environment\n"
        "variables R10_PLANTDB_USER_PASSWORD and R10_PLANTDB_ROLE_PASSWORD, or standard input."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The database file."));
    parser.addOptions({
        {QStringLiteral("user"), QStringLiteral("The module's logon user."),
         QStringLiteral("name")},
        {QStringLiteral("role"), QStringLiteral("The application role (default ZERIM_USER)."),
         QStringLiteral("name"), QStringLiteral("ZERIM_USER")},
        {QStringLiteral("password-file"), QStringLiteral("Read the two passwords from this file."),
         QStringLiteral("path")},
        {QStringLiteral("demo"), QStringLiteral("Fill the plant with demo data.")},
        {QStringLiteral("big-day"),
         QStringLiteral("Demo of one big slaughter day (over 10,000 half carcasses).")},
        {QStringLiteral("seed"), QStringLiteral("Demo seed."), QStringLiteral("n")},
        {QStringLiteral("days"), QStringLiteral("Demo slaughter days."), QStringLiteral("n")},
        {QStringLiteral("animals"), QStringLiteral("Demo head per day on the main line."),
         QStringLiteral("n")},
        {QStringLiteral("chambers"), QStringLiteral("Demo chilling chambers of the main plant."),
         QStringLiteral("n")},
        {QStringLiteral("last-day"), QStringLiteral("Demo last slaughter day (default today)."),
         QStringLiteral("yyyy-mm-dd")},
        {QStringLiteral("iterations"), QStringLiteral("Password digest iterations."),
         QStringLiteral("n")},
        {QStringLiteral("force"), QStringLiteral("Replace an existing file.")},
    });
    // process() ends the program itself for --help or an unknown option, so the code below sees
    // only declared options.
    parser.process(app);

    try {
        const QStringList args = parser.positionalArguments();
        if (args.size() != 1)
            throw db::Error(QStringLiteral("Give exactly one database file"));
        if (!parser.isSet(QStringLiteral("user")))
            throw db::Error(QStringLiteral("--user is required"));

        plantdb::CreateOptions options;
        options.userName = parser.value(QStringLiteral("user"));
        options.roleName = parser.value(QStringLiteral("role"));
        options.kdfIterations =
            positive(parser, QStringLiteral("iterations"), plantdb::kDefaultKdfIterations);
        options.replaceExisting = parser.isSet(QStringLiteral("force"));
        if (parser.isSet(QStringLiteral("demo")) || parser.isSet(QStringLiteral("big-day"))) {
            // --big-day works without --demo. The preset is chosen first and single options then
            // replace its fields: "--big-day --days 3" keeps the preset's seed, animals and
            // chambers.
            plantdb::DemoOptions demo = parser.isSet(QStringLiteral("big-day"))
                                            ? plantdb::DemoOptions::bigDay()
                                            : plantdb::DemoOptions{};
            // The seed passes through int and back, so an untouched default keeps its value and
            // "--seed=-1" becomes 4294967295.
            demo.seed = static_cast<std::uint32_t>(
                positive(parser, QStringLiteral("seed"), static_cast<int>(demo.seed)));
            demo.days = positive(parser, QStringLiteral("days"), demo.days);
            demo.animalsPerDay = positive(parser, QStringLiteral("animals"), demo.animalsPerDay);
            demo.chambers = positive(parser, QStringLiteral("chambers"), demo.chambers);
            if (parser.isSet(QStringLiteral("last-day"))) {
                demo.lastDay =
                    QDate::fromString(parser.value(QStringLiteral("last-day")), Qt::ISODate);
                if (!demo.lastDay.isValid())
                    throw db::Error(QStringLiteral("--last-day needs a date as yyyy-mm-dd"));
            }
            // Runs after the overrides, so it sees the values that will be used.
            demo.validate();
            options.demo = demo;
        }

        // Read only after the options are accepted, so a mistyped one fails before anybody types a
        // password. An unset option gives an empty path, which leads on to the environment.
        const Secrets secrets = readSecrets(parser.value(QStringLiteral("password-file")));
        if (secrets.user.size() < kMinPasswordLength || secrets.role.size() < kMinPasswordLength)
            throw db::Error(QStringLiteral("Passwords must have at least %1 characters")
                                .arg(kMinPasswordLength));
        options.userPassword = secrets.user;
        options.rolePassword = secrets.role;

        // Started after the prompts, so the reported time excludes typing.
        QElapsedTimer timer;
        timer.start();
        plantdb::createPlantDatabase(args[0], options);
        QTextStream out(stdout);
        out << "Created " << args[0] << " in " << timer.elapsed() << " ms\n"
            << "SERVER NAME=" << plantdb::plantDbUri(args[0]) << "\n"
            << "USER NAME=" << options.userName.toUpper() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plantdb-create: %s\n", e.what());
        return 1;
    }
}
