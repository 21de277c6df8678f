// The data build: the demo library is made from its SQL texts and refused when a row breaks a rule.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the two command-line tools of the data build as child processes: one makes a database from
// a list of SQL files, the other checks the result. The sound case passes the schema and the demo
// files; the broken case appends one more file with bad rows. The maker accepts those rows, so it
// is the checker that must report them.
QStringList demoSources()
{
    // The list becomes the maker's argument order: the schema first, then the demo files sorted by
    // name.
    QStringList files{QStringLiteral(VARNIKOR_SOURCE_DIR "/data/schema/main.sql")};
    const QDir demo(QStringLiteral(VARNIKOR_SOURCE_DIR "/data/demo"));
    for (const QString &f : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << demo.filePath(f);
    return files;
}

struct ToolRun {
    // Stays -1 when the process does not start or finish in time, so it matches neither the 0 nor
    // the 1 the tests expect.
    int code = -1;
    QString err;
};

ToolRun run(const QString &program, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Under AddressSanitizer a leak report at exit would change the exit code that the tests
    // compare.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(DataBuild, DemoSourcesMakeASoundLibrary)
{
    QTemporaryDir dir;
    const QString db = dir.path() + QStringLiteral("/KorDb.db");
    ASSERT_EQ(run(QStringLiteral(VARNIKOR_MAKEDB), QStringList{db} + demoSources()).code, 0);
    const ToolRun check = run(QStringLiteral(VARNIKOR_CHECKDB), {QStringLiteral("--require-rows"), db});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
}

TEST(DataBuild, ABrokenSourceRowStopsTheBuildWithItsReason)
{
    QTemporaryDir dir;
    const QString broken = dir.path() + QStringLiteral("/99_broken.sql");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first row files a document that does not exist; the second stores a dashed date where a
    // base-36 key belongs.
    f.write("INSERT INTO dc VALUES (3, 424242);\nUPDATE dv SET vtd='2025-01-01' WHERE id=1001;\n");
    f.close();
    const QString db = dir.path() + QStringLiteral("/KorDb.db");
    ASSERT_EQ(run(QStringLiteral(VARNIKOR_MAKEDB), QStringList{db} + demoSources() + QStringList{broken}).code, 0);
    const ToolRun check = run(QStringLiteral(VARNIKOR_CHECKDB), {QStringLiteral("--require-rows"), db});
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(check.err.contains(QStringLiteral("breaks the rules of the main database")));
    EXPECT_TRUE(check.err.contains(QStringLiteral("dc (3, 424242): category or document does not exist")));
    EXPECT_TRUE(check.err.contains(QStringLiteral("dv 1001: date key '2025-01-01' does not decode")));
}
