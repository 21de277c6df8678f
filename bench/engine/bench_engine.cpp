// The record set and LIKE against plain SQLite on the same data: each ratio from one case that
// times both sides in every iteration, in turn.
#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

#include "core/cDB.h"

namespace {

// With 4 to 13 draws from these 24 words a row, about three rows in ten hold "облагане", the word
// the LIKE case searches for.
const char *kWords[] = {"закон", "данък", "стойност", "държавен", "вестник", "член", "алинея", "точка",
                        "наредба", "правилник", "съд", "решение", "орган", "власт", "лице", "срок",
                        "Данъчно", "облагане", "приход", "разход", "счетоводство", "отчет", "имот", "договор"};

// A throwaway SQLite file of random word rows. The temporary folder goes when the object is
// destroyed, so each case keeps its Data in a function-local static: a repeated call finds ready
// set and skips the build.
struct Data {
    QTemporaryDir dir;
    QString path;
    bool ready = false;

    void make(int rows)
    {
        path = dir.path() + QStringLiteral("/bench.db");
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // With no journal and no syncing the build is quick, at the price of a file that a crash
        // would ruin. The single transaction opened here spares a commit per row.
        sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
                         "CREATE TABLE t(id INTEGER PRIMARY KEY, tt TEXT, n INTEGER); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t(tt, n) VALUES(?, ?)", -1, &st, nullptr);
        // A fixed seed, with the raw output reduced by % and no library distribution in between,
        // gives the same rows in every run.
        std::mt19937 rng(42);
        const size_t nWords = sizeof(kWords) / sizeof(kWords[0]);
        for (int i = 0; i < rows; ++i) {
            std::string text;
            const int len = 4 + static_cast<int>(rng() % 10);
            for (int w = 0; w < len; ++w) {
                if (w)
                    text += ' ';
                text += kWords[rng() % nWords];
            }
            // SQLite takes its own copy, because the binding outlives the reset below while text
            // dies at the end of each pass.
            sqlite3_bind_text(st, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, i);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        // The statement has to go first: sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ready = true;
    }
};

void BM_RecordSetVersusGetTable(benchmark::State &state)
{
    static Data data;
    if (!data.ready)
        data.make(100000);
    cDB db;
    db.OpenDB(data.path);
    sqlite3 *plain = nullptr;
    sqlite3_open(data.path.toUtf8().constData(), &plain);
    const char *sql = "SELECT id, tt, n FROM t";
    // It returns nothing, so timeInTurn clocks the whole call, the release of rs at its end
    // included. That matches the other side, which frees its table within its own time.
    auto runOurs = [&] {
        auto rs = db.ExecQuery(QString::fromLatin1(sql), false);
        benchmark::DoNotOptimize(rs->Rows().Count());
    };
    auto runGetTable = [&] {
        char **result = nullptr;
        int nrow = 0, ncol = 0;
        sqlite3_get_table(plain, sql, &result, &nrow, &ncol, nullptr);
        benchmark::DoNotOptimize(result);
        sqlite3_free_table(result);
    };
    const bench::InTurn t = bench::timeInTurn(state, runOurs, runGetTable);
    sqlite3_close(plain);
    // The two times are means per iteration, while the ratio is taken from the totals. With 300 ms
    // against 150 ms over 6 iterations they read 50, 25 and 2.
    state.counters["ours_ms"] = t.oursMs / static_cast<double>(state.iterations());
    state.counters["get_table_ms"] = t.theirsMs / static_cast<double>(state.iterations());
    state.counters["ratio"] = t.oursMs / t.theirsMs;
}
// The count is even so that each side goes first equally often: ours in iterations 1, 3 and 5, the
// plain one in 2, 4 and 6.
BENCHMARK(BM_RecordSetVersusGetTable)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_LikeVersusBuiltIn(benchmark::State &state)
{
    static Data data;
    if (!data.ready)
        data.make(1000000);
    cDB db;
    db.OpenDB(data.path);
    sqlite3 *plain = nullptr;
    sqlite3_open(data.path.toUtf8().constData(), &plain);
    const QString sql = QStringLiteral("SELECT count(*) FROM t WHERE tt LIKE '%облагане%'");
    // Converted once out here, so that the plain side's time holds no text conversion.
    const QByteArray sqlBytes = sql.toUtf8();
    // Each side leaves the count of its latest run here for the comparison after the loop. Two
    // equal counts of zero are refused as well, since such a search would have matched nothing.
    QString oursCount;
    int theirsCount = 0;
    auto runOurs = [&] { oursCount = db.GetSingleValue(sql, QString(), false).toString(); };
    // Prepares and finalizes the statement in every run, so the cost of compiling the SQL is part
    // of this side's time.
    auto runBuiltIn = [&] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(plain, sqlBytes.constData(), -1, &st, nullptr);
        sqlite3_step(st);
        theirsCount = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    };
    const bench::InTurn t = bench::timeInTurn(state, runOurs, runBuiltIn);
    sqlite3_close(plain);
    // The texts hold the word in small letters only, so both sides find the same rows (ours
    // also folds Cyrillic capitals, the built-in one only ASCII).
    if (oursCount.toInt() != theirsCount || theirsCount == 0)
        state.SkipWithError("the two sides found different rows");
    state.counters["ours_rows"] = oursCount.toDouble();
    state.counters["builtin_rows"] = theirsCount;
    state.counters["ours_ms"] = t.oursMs / static_cast<double>(state.iterations());
    state.counters["builtin_ms"] = t.theirsMs / static_cast<double>(state.iterations());
    state.counters["ratio"] = t.oursMs / t.theirsMs;
}
BENCHMARK(BM_LikeVersusBuiltIn)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
