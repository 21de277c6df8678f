// The personal folder and the dated lists on the large library named by VARNIKOR_LARGE_DB:
// the list of new documents (one statement over every document and version), the history
// of a busy month, a folder of 500 filed versions listed with their titles and issues, the
// tree of 1,000 folders, and deleting a branch of 1,000 folders with 5,000 filings.
#include <benchmark/benchmark.h>

#include "bench/common/BenchSupport.h"

#include "navigation/DocumentLists.h"
#include "navigation/FolderListing.h"
#include "library/PersonalFolder.h"
#include "core/cDB.h"
#include "core/mdCrypting.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

struct Large {
    cDB db;
    QDate newest;   // the day of the newest version
    bool ok = false;

    Large()
    {
        const QString path = qEnvironmentVariable("VARNIKOR_LARGE_DB");
        if (path.isEmpty())
            return;
        db.OpenDB(path);
        if (db.DB_Handle == 0)
            return;
        newest = mdCrypting::DateOfKey(db.GetSingleValue(QStringLiteral("SELECT MAX(vtd) FROM dv"), QString(), false).toString());
        ok = newest.isValid();
    }
};

Large &large()
{
    static Large l;
    return l;
}

bool ready(benchmark::State &state)
{
    if (qEnvironmentVariable("VARNIKOR_LARGE_DB").isEmpty()) {
        state.SkipWithError("VARNIKOR_LARGE_DB is not set: no large library (bench/generator/make_large_library)");
        return false;
    }
    if (!large().ok) {
        state.SkipWithError("the large library cannot be opened or has no versions");
        return false;
    }
    return true;
}

// A user database of its own in a temporary folder.
struct UserDb {
    QTemporaryDir dir;
    cDB db;
    UserDb()
    {
        const QString path = bench::fillProgramFolder(dir.path(), false);
        db.OpenDB(path);
        db.ExecNonQuery(QStringLiteral("DELETE FROM fv; DELETE FROM dfv; DELETE FROM od;"), false);
    }
};

void BM_NewDocumentsOfTheLastMonth(benchmark::State &state)
{
    if (!ready(state))
        return;
    const QDate today = large().newest.addDays(10);
    qsizetype entries = 0;
    for (auto _ : state) {
        const QList<ListGroup> groups = NewDocuments::read(large().db, today);
        entries = 0;
        for (const ListGroup &g : groups)
            entries += g.entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_NewDocumentsOfTheLastMonth)->Unit(benchmark::kMillisecond);

// 300 openings over the month: pruned, read, each title looked up.
void BM_HistoryOfABusyMonth(benchmark::State &state)
{
    if (!ready(state))
        return;
    UserDb user;
    auto rs = large().db.ExecQuery(QStringLiteral("SELECT id FROM dv ORDER BY id LIMIT 300"), false);
    QStringList rows;
    int i = 0;
    const QDate today = large().newest;
    for (const cDBRow &r : rs->Rows())
        rows.append(QStringLiteral("INSERT INTO od VALUES (NULL, %1, '1', '%2');")
                        .arg(r["id"], mdCrypting::EncodeDate(today.addDays(-(i++ % 30)))));
    user.db.ExecNonQuery(QStringLiteral("BEGIN;") + rows.join(QString()) + QStringLiteral("COMMIT;"), false);
    for (auto _ : state) {
        OpenedDocuments::prune(user.db, today.toString(QStringLiteral("yyyy-MM-dd")), today);
        benchmark::DoNotOptimize(OpenedDocuments::read(user.db, large().db));
    }
}
BENCHMARK(BM_HistoryOfABusyMonth)->Unit(benchmark::kMillisecond);

// What a click on a folder of 500 versions reads: the filings, then each row's title and issue.
void BM_FolderOf500Versions(benchmark::State &state)
{
    if (!ready(state))
        return;
    UserDb user;
    PersonalFolder store(user.db);
    store.ensureRoot();
    const int32_t id = *store.createFolder(1, QStringLiteral("Дело"));
    auto rs = large().db.ExecQuery(QStringLiteral("SELECT id FROM dv ORDER BY id DESC LIMIT 500"), false);
    QList<FiledDocument> docs;
    for (const cDBRow &r : rs->Rows())
        docs.append({r["id"].toInt(), QStringLiteral("1")});
    store.fileDocuments(id, docs);
    const FolderListing::Words words{QStringLiteral("ДВ бр. "), QStringLiteral("от"), QStringLiteral(" г.")};
    for (auto _ : state) {
        int n = 0;
        for (const FiledDocument &d : store.documents(id))
            n += int(FolderListing::rowText(large().db, d, words).size());
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows"] = double(store.documents(id).size());
}
BENCHMARK(BM_FolderOf500Versions)->Unit(benchmark::kMillisecond);

// 10 branches of 10 folders of 9 folders each (1,011 with the root): the window's whole tree.
void BM_TreeOf1000Folders(benchmark::State &state)
{
    UserDb user;
    PersonalFolder store(user.db);
    store.ensureRoot();
    cTransaction batch(user.db);
    batch.Begin();
    for (int a = 0; a < 10; ++a) {
        const int32_t ia = *store.createFolder(1, QStringLiteral("Клон %1").arg(a));
        for (int b = 0; b < 10; ++b) {
            const int32_t ib = *store.createFolder(ia, QStringLiteral("Папка %1").arg(b));
            for (int c = 0; c < 9; ++c)
                store.createFolder(ib, QStringLiteral("Дело %1").arg(c));
        }
    }
    batch.Commit();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.tree().size());
    state.counters["folders"] = double(store.tree().size());
}
BENCHMARK(BM_TreeOf1000Folders)->Unit(benchmark::kMillisecond);

// Deleting one branch of 1,000 folders holding 5,000 filings, in one transaction.
void BM_DeleteABranchOf1000Folders(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        UserDb user;
        PersonalFolder store(user.db);
        store.ensureRoot();
        cTransaction batch(user.db);
        batch.Begin();
        const int32_t top = *store.createFolder(1, QStringLiteral("Клон"));
        QList<int32_t> level{top};
        int made = 1;
        while (made < 1000) {
            QList<int32_t> next;
            for (int32_t p : level)
                for (int k = 0; k < 10 && made < 1000; ++k, ++made)
                    next.append(*store.createFolder(p, QStringLiteral("П")));
            level = next;
        }
        for (int32_t f = top; f < top + 1000; ++f)
            for (int d = 0; d < 5; ++d)
                store.fileDocument(f, {f * 10 + d, QStringLiteral("4")});
        batch.Commit();
        state.ResumeTiming();
        if (store.deleteFolder(top) != PersonalFolder::Result::Done) {
            state.SkipWithError(("the delete failed: " + user.db.LastDBError().toStdString()).c_str());
            break;
        }
    }
}
BENCHMARK(BM_DeleteABranchOf1000Folders)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    return bench::runBenchmarks(argc, argv);
}
