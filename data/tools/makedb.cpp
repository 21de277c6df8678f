// makedb OUT.db FILE.sql...: builds a database from SQL texts, whole or not at all.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: makedb OUT.db FILE.sql...\n");
        return 2;
    }
    const std::string out = argv[1];
    // The work goes into a sibling file, so OUT.db gets its name only from the rename at the end,
    // within the same directory. A leftover of an earlier run is removed first, or its tables
    // would still be there when the scripts run.
    const std::string tmp = out + ".tmp";
    std::remove(tmp.c_str());
    sqlite3 *db = nullptr;
    if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "makedb: cannot create %s: %s\n", tmp.c_str(), sqlite3_errmsg(db));
        return 1;
    }
    // One transaction spans all the scripts, so a script with a BEGIN of its own fails. With the
    // journal off nothing can be rolled back; a failing script or commit deletes the temporary
    // file instead.
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;", nullptr, nullptr, nullptr);
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "makedb: cannot read %s\n", argv[i]);
            sqlite3_close(db);
            std::remove(tmp.c_str());
            return 1;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        char *err = nullptr;
        if (sqlite3_exec(db, ss.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "makedb: %s: %s\n", argv[i], err ? err : "error");
            sqlite3_free(err);
            sqlite3_close(db);
            std::remove(tmp.c_str());
            return 1;
        }
    }
    char *err = nullptr;
    // VACUUM cannot run inside a transaction, so COMMIT comes first.
    if (sqlite3_exec(db, "COMMIT; VACUUM;", nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "makedb: %s\n", err ? err : "error");
        sqlite3_free(err);
        sqlite3_close(db);
        std::remove(tmp.c_str());
        return 1;
    }
    sqlite3_close(db);
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::perror("makedb: rename");
        return 1;
    }
    return 0;
}
