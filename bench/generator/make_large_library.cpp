// make_large_library OUT.db [--documents N] [--elements N] [--seed N] [--words FILE] [--schema FILE]
//
// Writes a large main database of the demo library's shape for the benchmarks: acts with
// several versions that share unchanged elements, single documents of every header layout,
// stored forms, references, a category tree (one category holds every document), and the
// lookup tables. Words come from a Bulgarian word list, drawn with Zipf frequencies, so that
// LIKE searches meet common and rare words as in real texts. The output is the same for the
// same arguments.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The counts are targets: the documents come out exactly, the elements only roughly, because the
// sizes of the acts are drawn at random.
struct Args {
    std::string out;
    long documents = 20000;
    long elements = 2000000;
    unsigned seed = 20261231;
    std::string words = "/usr/share/dict/bulgarian";
    std::string schema = VARNIKOR_SOURCE_DIR "/data/schema/main.sql";
};

// Leaves through std::exit, which runs no destructors of local objects. The half-written ".tmp"
// file stays behind, the output name is not touched, and the next run for the same output deletes
// the leftover.
[[noreturn]] void fail(const std::string &msg)
{
    std::fprintf(stderr, "make_large_library: %s\n", msg.c_str());
    std::exit(1);
}

// --- text ---------------------------------------------------------------------------

// Lower-case words of the list; Zipf ranks over a shuffled sample, common function words first.
class Words {
public:
    // Draws from the caller's generator for the shuffle, so building the list already moves the
    // random sequence on.
    Words(const std::string &path, std::mt19937_64 &rng)
    {
        std::ifstream in(path);
        if (!in)
            fail("cannot read the word list " + path + " (Debian package wbulgarian)");
        std::vector<std::string> all;
        std::string w;
        while (std::getline(in, w)) {
            if (w.size() < 4 || w.size() > 28)   // 2 to 14 letters of two bytes
                continue;
            // The length test above guarantees at least four bytes, so both reads are within the
            // string.
            const unsigned char c0 = w[0], c1 = w[1];
            // Cyrillic lower case: U+0430..U+044F is D0 B0..D0 BF, D1 80..D1 8F.
            const bool lower = (c0 == 0xD0 && c1 >= 0xB0) || (c0 == 0xD1 && c1 >= 0x80 && c1 <= 0x8F);
            if (lower && w.find('\'') == std::string::npos)
                all.push_back(w);
        }
        if (all.size() < 1000)
            fail("the word list " + path + " holds too few words");
        // Shuffling before the cut makes the 60000 kept words a sample of the whole list instead
        // of its first part, and separates a word's rank from its place in the file.
        std::shuffle(all.begin(), all.end(), rng);
        if (all.size() > 60000)
            all.resize(60000);
        // One-letter words such as "и" fail the length test above, so they can come only from
        // here. A word that is also in the file stands in the list twice and simply gets both
        // shares.
        static const char *common[] = {"и", "на", "в", "за", "от", "се", "по", "с", "да", "не", "или", "при", "до",
                                       "към", "като", "че", "който", "които", "това", "са", "е", "лицата",
                                       "съответния", "срок", "реда", "закон", "данък", "такса", "орган"};
        list.assign(std::begin(common), std::end(common));
        list.insert(list.end(), all.begin(), all.end());
        cdf.resize(list.size());
        double sum = 0;
        // Rank r weighs 1 / r^1.05, so the second word is drawn about 0.48 times as often as the
        // first. cdf holds the running sums, divided afterwards by the total so that the last one
        // is 1.
        for (size_t i = 0; i < list.size(); ++i) {
            sum += 1.0 / std::pow(double(i + 1), 1.05);
            cdf[i] = sum;
        }
        for (double &c : cdf)
            c /= sum;
    }

    const std::string &pick(std::mt19937_64 &rng)
    {
        const double u = std::uniform_real_distribution<double>(0, 1)(rng);
        // Finds the first running sum not below u. With sums 0.5, 0.8 and 1.0, a u of 0.6 gives
        // index 1, so a word is met in proportion to the width of its step.
        const size_t i = size_t(std::lower_bound(cdf.begin(), cdf.end(), u) - cdf.begin());
        // The clamp keeps the index valid should the search run off the end through rounding.
        return list[std::min(i, list.size() - 1)];
    }

    std::vector<std::string> list;

private:
    std::vector<double> cdf;
};

// Works on the UTF-8 bytes. A string that begins with anything but such a letter, the empty one
// included, comes back unchanged.
std::string capitalize(std::string s)
{
    // First Cyrillic letter to upper case (а..п: D0 B0..BF -> D0 90..9F; р..я: D1 80..8F -> D0 A0..AF).
    if (s.size() >= 2) {
        unsigned char c0 = s[0], c1 = s[1];
        if (c0 == 0xD0 && c1 >= 0xB0) {
            s[1] = char(c1 - 0x20);
        } else if (c0 == 0xD1 && c1 >= 0x80 && c1 <= 0x8F) {
            s[0] = char(0xD0);
            s[1] = char(c1 + 0x20);
        }
    }
    return s;
}

// Makes all prose from the word list and holds references to the generator's own words and rng.
// Every draw in the program comes from that one sequence, so one draw added or removed changes all
// the data made after it.
class Text {
public:
    Text(Words &w, std::mt19937_64 &r) : words(w), rng(r) {}

    // Both ends are included: uni(0, 5) == 0 is true one time in six.
    int uni(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }

    std::string phrase(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i) {
            // One gap in twelve becomes a comma, except the gap before the last word.
            if (i)
                s += (uni(0, 11) == 0 && i + 1 < n) ? ", " : " ";
            s += words.pick(rng);
        }
        return s;
    }
    std::string sentence(int lo, int hi) { return capitalize(phrase(uni(lo, hi))) + "."; }

    // An article's text: paragraphs "(1) ..." and sometimes points "1. ...;".
    std::string article()
    {
        const int pars = uni(1, 3);
        std::string s;
        for (int p = 1; p <= pars; ++p) {
            if (p > 1)
                s += "\n";
            // A lone paragraph carries no number; "(1) " appears only when a second one follows.
            if (pars > 1)
                s += "(" + std::to_string(p) + ") ";
            s += sentence(8, 22);
            // One paragraph in six gets 2 to 4 points, each closed by a semicolon and the last by
            // a full stop.
            if (uni(0, 5) == 0) {
                const int pts = uni(2, 4);
                for (int t = 1; t <= pts; ++t)
                    s += "\n" + std::to_string(t) + ". " + phrase(uni(4, 10)) + (t == pts ? "." : ";");
            }
        }
        return s;
    }

    Words &words;
    std::mt19937_64 &rng;
};

// --- database -----------------------------------------------------------------------

class Db {
public:
    // Without a journal nothing can be rolled back, which is acceptable because the file is still
    // the temporary one and any failure ends the program. The negative cache size is in KiB, about
    // 400 MB.
    explicit Db(const std::string &path)
    {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
            fail("cannot create " + path + ": " + sqlite3_errmsg(db));
        exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-400000; PRAGMA temp_store=MEMORY;");
    }
    ~Db()
    {
        // Statements are finalized before the close, which would otherwise fail.
        for (auto *s : stmts)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void exec(const std::string &sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
            fail(std::string("SQL failed: ") + (err ? err : "?") + "\n" + sql.substr(0, 200));
    }
    // The Db keeps ownership and finalizes the statement in its destructor. Callers hold a plain
    // pointer that is good for as long as the Db lives and must not finalize it themselves.
    sqlite3_stmt *prepare(const std::string &sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            fail("prepare failed: " + sql);
        stmts.push_back(s);
        return s;
    }

    sqlite3 *db = nullptr;
    std::vector<sqlite3_stmt *> stmts;
};

// The overloads let insert pick the binding by the type of each value. Both integer types go in as
// 64 bits, and both text forms are copied, so temporaries may be passed.
void bindOne(sqlite3_stmt *s, int i, int v) { sqlite3_bind_int64(s, i, v); }
void bindOne(sqlite3_stmt *s, int i, long v) { sqlite3_bind_int64(s, i, v); }
void bindOne(sqlite3_stmt *s, int i, const std::string &v)
{
    sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
}
void bindOne(sqlite3_stmt *s, int i, const char *v) { sqlite3_bind_text(s, i, v, -1, SQLITE_TRANSIENT); }

// One row through a prepared INSERT.
template <typename... T>
void insert(sqlite3_stmt *s, const T &...values)
{
    // The fold runs from left to right, so the values land on placeholders 1, 2, 3 and on. Pass
    // exactly one value per placeholder: a reset keeps old bindings, so a short call would repeat
    // the previous row's value in the rest.
    int i = 0;
    (bindOne(s, ++i, values), ...);
    if (sqlite3_step(s) != SQLITE_DONE)
        fail("insert failed");
    sqlite3_reset(s);
}

// Puts the digits in front one by one, the lowest first: 71 gives "z", then "1z". The loop body
// runs before its test so that 0 gives "0". n must not be negative, as the remainder indexes the
// digit string.
std::string base36(long long n)
{
    std::string s;
    do {
        s.insert(s.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
        n /= 36;
    } while (n);
    return s;
}

struct Date {
    int y, m, d;
};

// Packs the date as yyyymmdd and writes that in base 36: 2005-08-23 becomes 20050823, then
// "bxrbb". The years used here all give five digits, so the keys sort as text in date order.
std::string dateKey(Date d) { return base36(d.y * 10000L + d.m * 100L + d.d); }

// Indexed with the month less one, so months must run from 1 to 12.
static const char *kMonths[] = {"януари", "февруари", "март", "април", "май", "юни",
                                "юли", "август", "септември", "октомври", "ноември", "декември"};

// --- library ------------------------------------------------------------------------

struct Ref {
    // The id of the act referred to. dtr is the tid of an element in it, "top" for its title; slt
    // is the wording of the link.
    long target;
    std::string dtr, slt, irf;
};

struct Elem {
    // Stays 0 until writeElem gives the element its number. The values of tp used below are 0 for
    // an act's title, 2 chapter, 3 section, 4 provisions, 5 article, 6 paragraph of the
    // provisions, 7 the body of a single document and 9 the promulgation line.
    long id;
    std::string tp, tid, tt, ct;
    std::vector<Ref> refs;   // written with the element's row; every slt is in ct unless irf is "Y"
};

struct Node {
    // An index instead of a pointer, because the pool grows while the outline is in use and may
    // move its elements. Giving an article a new text is then just a change of this number.
    int elem;                    // index into the act's element pool
    std::vector<Node> children;
};

struct ActInfo {
    long id;
    int tid;
    int articles;    // articles "Чл. 1" .. "Чл. <articles>" exist in every version
    std::string title;
    // Filled in as the versions are written, and stored in the act's dt row once the last one is
    // known.
    long lastVersion;
};

// Holds the counters, the prepared statements and the single random sequence that the make
// functions share. Ids are handed out by counters across all tables, so the order in which run
// calls those functions decides every number in the output.
class Generator {
public:
    // Members are initialized in the order of their declaration, which this relies on: rng must
    // exist before words shuffles with it, and words before text refers to it. The database is
    // built beside the target as OUT.db.tmp.
    Generator(const Args &a) : args(a), rng(a.seed), words(a.words, rng), text(words, rng), db(a.out + ".tmp") {}

    void run();

private:
    // Called twice: with false it creates the tables and sets the index statements aside, with
    // true it runs those statements on the filled tables.
    void schema(bool indexes);
    // A text that refers to earlier acts now and then: the link texts are appended to it.
    void withRefs(Elem &e, int percent, int most)
    {
        // The very first act has nothing earlier to point to.
        if (actList.empty())
            return;
        // Each further reference needs another hit, so 80 percent with at most 3 gives one in 80 %
        // of the texts, two in 64 % and three in about 51 %.
        for (int k = 0; k < most && text.uni(0, 99) < percent; ++k) {
            const ActInfo &t = actList[size_t(text.uni(0, int(actList.size()) - 1))];
            Ref r;
            r.target = t.id;
            r.irf = "N";
            // One reference in five names the act as a whole; the others name an article, chosen
            // within t.articles so that it exists in whichever version is opened.
            if (text.uni(0, 4) == 0) {
                r.dtr = "top";
                r.slt = t.title;
            } else {
                r.dtr = "Чл. " + std::to_string(text.uni(1, t.articles));
                // substr(2) drops the two UTF-8 bytes of the capital "Ч", and the small letter
                // takes its place.
                r.slt = "ч" + r.dtr.substr(2) + " от " + t.title;   // "чл. 12 от Закон за ..."
            }
            // The same words go into the text and into the reference, which keeps the rule that
            // slt can be found in ct.
            e.ct += " Прилага се " + r.slt + ".";
            e.refs.push_back(r);
        }
    }
    // Numbers the element and writes it with its references to the tables of group n, 1 to 5. Call
    // it once per element: it changes e.ct by putting the designation in front, so a second call
    // would add that twice.
    void writeElem(int n, Elem &e, long dti)
    {
        e.id = nextElem++;
        // A numbered unit's text begins with its designation, as the page shows it.
        if (e.tp == "5" || e.tp == "6")
            e.ct = e.tid + ". " + e.ct;
        insert(deIns[n], e.id, dti, e.tid, e.tt, e.ct, e.tp);
        ++elementRows;
        for (const Ref &r : e.refs)
            insert(elIns, nextRef++, n, e.id, r.slt, r.target, r.dtr, r.irf);
    }
    void makeActs(long acts, long elementsPerAct);
    void makeDocs(long firstId, long count, long firstForm, long forms);
    void makeCategories(long documents);
    void makeLookups();

    Date randomDate(int y0, int y1)
    {
        return Date{text.uni(y0, y1), text.uni(1, 12), text.uni(1, 28)};
    }

    // A reference, so the Args object has to outlive the generator.
    const Args &args;
    std::mt19937_64 rng;
    Words words;
    Text text;
    Db db;
    sqlite3_stmt *dtIns = nullptr, *dvIns = nullptr, *elIns = nullptr, *bfIns = nullptr, *csIns = nullptr,
                 *dcIns = nullptr;
    // Indexed by the group number 1 to 5; slot 0 stays null.
    sqlite3_stmt *deIns[6] = {}, *dsIns[6] = {};
    // One counter serves all five element tables, so an element id is unique across them.
    long nextElem = 1000001;
    long nextStruct = 1;
    long nextVersion = 1;
    long nextRef = 1;
    // In order of id from 1, and only acts already written completely are in it. References drawn
    // from it therefore point backwards, never to the act being made.
    std::vector<ActInfo> actList;
    std::vector<std::string> indexSql;
    long elementRows = 0, structRows = 0;
};

void Generator::schema(bool indexes)
{
    if (indexes) {
        for (const auto &s : indexSql)
            db.exec(s);
        return;
    }
    std::ifstream in(args.schema);
    if (!in)
        fail("cannot read the schema " + args.schema);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string all = ss.str(), stmt;
    // Strip comments, then run the tables now and keep the indexes for the end.
    std::string clean;
    for (size_t i = 0; i < all.size(); ++i) {
        // Skips to the line break but keeps the break itself, so the words on both sides do not
        // run together. The scan knows nothing of quotes: the schema must not hold "--" inside a
        // string.
        if (all.compare(i, 2, "--") == 0) {
            while (i < all.size() && all[i] != '\n')
                ++i;
        }
        if (i < all.size())
            clean += all[i];
    }
    size_t start = 0;
    while (true) {
        // Cuts at every semicolon, so the schema may hold none inside a string or a trigger body.
        // Whatever follows the last semicolon is dropped.
        const size_t semi = clean.find(';', start);
        if (semi == std::string::npos)
            break;
        std::string s = clean.substr(start, semi - start + 1);
        start = semi + 1;
        const size_t f = s.find_first_not_of(" \t\r\n");
        if (f == std::string::npos)
            continue;
        s = s.substr(f);
        // The test needs the leading blanks gone, hence the trimming above. Only statements that
        // begin exactly so are put off; a CREATE UNIQUE INDEX would run at once.
        if (s.rfind("CREATE INDEX", 0) == 0)
            indexSql.push_back(s);
        else
            db.exec(s);
    }
}

// The order matters: the tables must exist before the inserts are prepared, and the acts before
// whatever refers to them. The indexes come after the commit, since building them on full tables
// is cheaper than keeping them up to date through the inserts, and ANALYZE comes last so that it
// can measure them.
void Generator::run()
{
    const auto t0 = std::chrono::steady_clock::now();
    schema(false);
    db.exec("BEGIN");
    dtIns = db.prepare("INSERT INTO dt VALUES (?,?,?,?,?,?,?,?)");
    dvIns = db.prepare("INSERT INTO dv VALUES (?,?,?,?,?)");
    elIns = db.prepare("INSERT INTO el VALUES (?,?,?,?,?,?,?)");
    bfIns = db.prepare("INSERT INTO bf VALUES (?,?,?,?,?)");
    csIns = db.prepare("INSERT INTO cs VALUES (?,?,?,?)");
    dcIns = db.prepare("INSERT INTO dc VALUES (?,?)");
    for (int n = 1; n <= 5; ++n) {
        deIns[n] = db.prepare("INSERT INTO de" + std::to_string(n) + " VALUES (?,?,?,?,?,?)");
        dsIns[n] = db.prepare("INSERT INTO ds" + std::to_string(n) + " VALUES (?,?,?,?)");
    }

    // A quarter of the documents are acts; they hold almost all the elements.
    const long acts = std::max(1L, args.documents / 4);
    // With the default 20000 documents there are 5000 acts, 20 forms and 14980 singles. The three
    // always add up to the total, and their ids follow one another without gaps, which
    // makeCategories relies on.
    const long forms = std::max(1L, args.documents / 1000);
    const long singles = std::max(0L, args.documents - acts - forms);
    // The distinct elements of an act run about 14 % above its planned articles and headings.
    const long perAct = std::max(20L, long(double(args.elements - singles) / double(acts) / 1.14));
    // For the defaults perAct is (2000000 - 14980) / 5000 / 1.14, cut to 348.
    makeActs(acts, perAct);
    makeDocs(acts + 1, singles, acts + singles + 1, forms);
    makeCategories(args.documents);
    makeLookups();
    db.exec("COMMIT");
    schema(true);
    db.exec("ANALYZE");
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("make_large_library: %s: %ld documents (%ld acts), %ld elements, %ld structure rows, %ld references "
                "in %.1f s\n",
                args.out.c_str(), args.documents, acts, elementRows, structRows, nextRef - 1, secs);
}

void Generator::makeActs(long acts, long perAct)
{
    static const char *kinds[] = {"Закон за ", "Наредба за ", "Правилник за прилагане на Закона за ", "Кодекс за ",
                                  "Постановление за "};
    static const char *chapterNo[] = {"първа", "втора", "трета", "четвърта", "пета", "шеста", "седма", "осма",
                                      "девета", "десета", "единадесета", "дванадесета"};
    static const char *roman[] = {"I", "II", "III", "IV", "V", "VI"};
    // Versions share about 88 % of their elements: the distinct elements of an act are
    // its first version plus the changed and added ones.
    for (long a = 1; a <= acts; ++a) {
        // Acts go round the five table groups: act 1 to group 1, act 5 to group 5, act 6 to group
        // 1 again.
        const int n = int(1 + (a - 1) % 5);
        const int versions = text.uni(1, 4);
        const long distinctTarget = std::max(12L, perAct + text.uni(-int(perAct / 3), int(perAct / 3)));
        // Works back from the wanted number of distinct elements to the articles of the first
        // version, each later version adding about 12 %. The 8 stands off the elements that are
        // not articles: a target of 348 with 3 versions gives 348 / 1.24 - 8, cut to 272.
        const int articles = int(std::max(6.0, double(distinctTarget) / (1.0 + 0.12 * (versions - 1)) - 8));
        std::string title = kinds[text.uni(0, 4)] + text.phrase(text.uni(2, 5));
        ActInfo info{a, n, articles, title, 0};

        // The first version's outline: chapters of sections of articles, then provisions.
        std::vector<Elem> pool;
        // Returns the index in the pool, which stays right as the pool grows; a reference to the
        // element would not.
        auto add = [&](const std::string &tp, const std::string &tid, const std::string &tt, const std::string &ct) {
            pool.push_back(Elem{0, tp, tid, tt, ct, {}});
            return int(pool.size() - 1);
        };
        Node root{add("0", "top", "", title), {}};
        std::vector<Node> outline;
        int art = 1, chapter = 0;
        while (art <= articles) {
            Node ch{add("2", std::string("Глава ") + chapterNo[chapter % 12], capitalize(text.phrase(text.uni(2, 5))), ""),
                    {}};
            const int sections = text.uni(0, 3);
            // With no sections the body still runs once and puts the articles straight into the
            // chapter; otherwise it runs once per section. A section is opened only while articles
            // are left, so none is empty.
            for (int s = 0; s <= std::max(0, sections - 1) && art <= articles; ++s) {
                std::vector<Node> *into = &ch.children;
                if (sections > 0) {
                    ch.children.push_back(Node{add("3", std::string("Раздел ") + roman[s % 6],
                                                   capitalize(text.phrase(text.uni(2, 4))), ""), {}});
                    // Taken afresh in each pass, because adding a section may move the earlier
                    // ones.
                    into = &ch.children.back().children;
                }
                const int inSection = text.uni(4, 14);
                // art runs on through sections and chapters, so the articles are numbered
                // throughout the act.
                for (int k = 0; k < inSection && art <= articles; ++k, ++art)
                {
                    const int ek = add("5", "Чл. " + std::to_string(art), "", text.article());
                    withRefs(pool[size_t(ek)], 6, 2);
                    into->push_back(Node{ek, {}});
                }
            }
            outline.push_back(std::move(ch));
            ++chapter;
        }
        Node prov{add("4", "Заключителни разпоредби", "", ""), {}};
        const int pars = text.uni(1, 4);
        for (int p = 1; p <= pars; ++p)
            prov.children.push_back(Node{add("6", "§ " + std::to_string(p), "", text.sentence(6, 16)), {}});
        outline.push_back(std::move(prov));

        // Element ids of the pool, written once; later versions add rows for what they change.
        std::vector<long> ids(pool.size(), 0);
        // Writes an element the first time a version uses it and gives back the known id
        // afterwards. This is how versions share unchanged elements: the structure rows are new
        // for each version, the element rows are not.
        auto idOf = [&](int k) -> long {
            if (!ids[size_t(k)]) {
                writeElem(n, pool[size_t(k)], a);
                ids[k] = pool[size_t(k)].id;
            }
            return ids[size_t(k)];
        };

        Date d = randomDate(2000, 2020);
        const Date firstDate = d;
        std::string prom;
        int extra = 0;
        for (int v = 0; v < versions; ++v) {
            const long vid = nextVersion++;
            const int issue = text.uni(1, 110);
            std::string st = v == 0 ? "New" : (text.uni(0, 2) == 0 ? "Add" : "Chg");
            // One act in 25 ends with this state in its last version; for an act with a single
            // version it replaces "New".
            if (v == versions - 1 && text.uni(0, 24) == 0)
                st = "5";
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s ДВ. бр. %d от %d %s %d г.", v == 0 ? "Обн." : ", изм.", issue, d.d,
                          kMonths[d.m - 1], d.y);
            // Never cleared between versions, so the line of the third version names all three
            // issues.
            prom += buf;
            if (v > 0) {
                // Change about one article in ten, add one in fifty, repeal one in a hundred.
                for (auto &ch : outline) {
                    // These pointers into the outline hold because the child lists do not grow
                    // until the loop over them is done; the new article is added only after it.
                    std::vector<Node *> arts;
                    for (auto &c : ch.children) {
                        // An article may hang directly under the chapter or one level down in a
                        // section; both are gathered. The paragraphs of the provisions have type 6
                        // and are left alone.
                        if (pool[c.elem].tp == "5")
                            arts.push_back(&c);
                        for (auto &cc : c.children)
                            arts.push_back(&cc);
                    }
                    for (Node *x : arts) {
                        const int r = text.uni(0, 99);
                        if (r < 10) {
                            // Works on a copy, since the old element is already written and
                            // belongs to the earlier versions. The copy joins the pool as a new
                            // element, and only this outline is turned to it.
                            Elem e = pool[x->elem];
                            // The old references quote words of the text that is being replaced;
                            // kept, they would be written again for a text without those words.
                            e.refs.clear();
                            e.ct = "(Изм. – ДВ, бр. " + std::to_string(issue) + ") " + text.article();
                            withRefs(e, 6, 1);
                            pool.push_back(e);
                            ids.push_back(0);
                            x->elem = int(pool.size() - 1);
                        } else if (r == 10) {
                            Elem e = pool[x->elem];
                            e.refs.clear();
                            e.ct = "(Отм. – ДВ, бр. " + std::to_string(issue) + ")";
                            pool.push_back(e);
                            ids.push_back(0);
                            x->elem = int(pool.size() - 1);
                        }
                    }
                    if (text.uni(0, 3) == 0 && !ch.children.empty()) {
                        // The new article goes to the end of the last section if there is one,
                        // otherwise to the end of the entry itself.
                        auto &into = pool[ch.children.back().elem].tp == "3" ? ch.children.back().children : ch.children;
                        // extra counts through all versions of the act, so the names do not
                        // repeat: with 272 articles the first is "Чл. 272а1", the next "Чл.
                        // 272а2".
                        pool.push_back(Elem{0, "5", "Чл. " + std::to_string(articles) + "а" + std::to_string(++extra),
                                            "", "(Нов – ДВ, бр. " + std::to_string(issue) + ") " + text.article(), {}});
                        ids.push_back(0);
                        into.push_back(Node{int(pool.size() - 1), {}});
                    }
                }
            }
            insert(dvIns, vid, a, issue, dateKey(d), st);
            // Structure rows: title, promulgation line, then the outline in document order.
            pool.push_back(Elem{0, "9", "Обн.", "", prom, {}});
            ids.push_back(0);
            const int promElem = int(pool.size() - 1);
            std::vector<std::pair<const Node *, long>> stack;
            // Writes one structure row under the parent pid and returns its id for the children.
            // The title has parent 0.
            auto put = [&](int k, long pid) {
                const long sid = nextStruct++;
                insert(dsIns[n], sid, vid, idOf(k), pid);
                ++structRows;
                return sid;
            };
            const long rootSid = put(root.elem, 0);
            put(promElem, rootSid);
            // Writes a node before its children, so the ids of the structure rows rise in document
            // order. It is a std::function because the lambda has to call itself.
            std::function<void(const Node &, long)> walk = [&](const Node &nd, long pid) {
                const long sid = put(nd.elem, pid);
                for (const auto &c : nd.children)
                    walk(c, sid);
            };
            for (const auto &c : outline)
                walk(c, rootSid);
            info.lastVersion = vid;
            // The next version comes out months to years later.
            d.y = std::min(2026, d.y + text.uni(0, 2));
            d.m = text.uni(1, 12);
            d.d = text.uni(1, 28);
        }
        // Comes after the loop because it needs the id of the last version; its date is that of
        // the first.
        insert(dtIns, a, title, "", text.uni(0, 2) == 0 ? std::string() : "А" + std::to_string(a),
               dateKey(firstDate), info.lastVersion, n, "1");
        actList.push_back(info);
    }
}


void Generator::makeDocs(long firstId, long count, long firstForm, long forms)
{
    struct Kind {
        // title is a printf format. The one for type 4 has no conversions, and the surplus
        // arguments passed to it are ignored.
        const char *tp, *title;
    };
    static const Kind kinds[] = {{"3", "Решение № %d от %d %s %d г. относно "},
                                 {"4", "относно "},
                                 {"5", "Тълкувателно решение № %d от %d %s %d г. относно "},
                                 {"8", "Становище № %d от %d %s %d г. относно "},
                                 {"10", "Ръководство № %d от %d %s %d г. за "},
                                 {"2", "Съобщение № %d от %d %s %d г. за "},
                                 {"2", "Указания № %d от %d %s %d г. за "}};
    for (long i = 0; i < count; ++i) {
        const long id = firstId + i;
        // The seven kinds take turns in this order, and makeCategories works out a document's kind
        // from its id by the same rule. A change to the list must be made in kindCat too.
        const Kind &k = kinds[i % 7];
        const int n = int(1 + i % 5);
        const Date d = randomDate(2000, 2026);
        char buf[200];
        std::snprintf(buf, sizeof buf, k.title, text.uni(1, 9999), d.d, kMonths[d.m - 1], d.y);
        const std::string title = buf + text.phrase(text.uni(3, 8));
        std::string st, ar;
        if (std::strcmp(k.tp, "3") == 0 || std::strcmp(k.tp, "8") == 0)
            st = "по дело № " + std::to_string(text.uni(1, 9999)) + "/" + std::to_string(d.y) + " г.";
        if (std::strcmp(k.tp, "4") == 0) {
            ar = "УКАЗАНИЕ";
            st = "№ " + std::to_string(text.uni(1, 999)) + " от " + std::to_string(d.d) + "." + std::to_string(d.m) +
                 "." + std::to_string(d.y) + " г.";
        }
        Elem e{0, "7", "top", "", "", {}};
        const int sentences = text.uni(3, 9);
        for (int j = 0; j < sentences; ++j)
            e.ct += (j ? (text.uni(0, 2) == 0 ? "\n" : " ") : "") + text.sentence(8, 24);
        withRefs(e, 80, 3);
        // Picks the types "5" and "10"; in a one-character type tp[1] is the closing zero, so the
        // test stays within the string. The reference added here is marked "Y" because its wording
        // does not occur in the text.
        if ((k.tp[0] == '5' || k.tp[1] == '0') && !actList.empty()) {
            const ActInfo &t = actList[size_t(text.uni(0, int(actList.size()) - 1))];
            e.refs.push_back(Ref{t.id, "top", t.title, "Y"});
        }
        writeElem(n, e, id);
        // A single document has no dv row. Its element id, known only after writeElem, stands here
        // and in the dt row where an act has its version id.
        insert(dsIns[n], nextStruct++, e.id, e.id, 0);
        ++structRows;
        insert(dtIns, id, title, st, ar, dateKey(d), e.id, n, k.tp);
    }
    // Stored forms: a small PDF each.
    for (long i = 0; i < forms; ++i) {
        const long id = firstForm + i, file = i + 1;
        std::string pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                          "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                          "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >> endobj\n"
                          "trailer << /Root 1 0 R >>\n%%EOF\n";
        // Every percent sign is stored twice: "%PDF" becomes "%%PDF", and "%%EOF" becomes
        // "%%%%EOF".
        std::string escaped;
        for (char c : pdf)
            escaped += c == '%' ? std::string("%%") : std::string(1, c);
        insert(bfIns, file, "forma-" + std::to_string(file) + ".pdf", id, "p", escaped);
        // The table group is 0, as a form has neither elements nor structure rows; the dt row
        // carries the number of its file instead.
        insert(dtIns, id, "Образец на " + text.phrase(text.uni(2, 5)), std::to_string(file), "",
               dateKey(randomDate(2005, 2026)), file, 0, "7");
    }
}

void Generator::makeCategories(long documents)
{
    // Tab "По тематика": three levels of topics; "По вид документ"; "Всички документи" (ids past 16 bits).
    long next = 2;
    // Topics without subtopics; in this tab documents are put only into these.
    std::vector<long> leaves;
    insert(csIns, 1, "По тематика", 0, 1);
    // At most 20 * (1 + 7 + 7 * 4) = 720 topics are made, numbered from 2, so the ids stay below
    // the 1000 where the next tab begins.
    for (int a = 0; a < 20; ++a) {
        const long ida = next++;
        insert(csIns, ida, capitalize(text.phrase(text.uni(1, 3))), 1, a + 1);
        const int bs = text.uni(3, 7);
        for (int b = 0; b < bs; ++b) {
            const long idb = next++;
            insert(csIns, idb, capitalize(text.phrase(text.uni(1, 3))), ida, b + 1);
            // Half of the second-level topics have no children and are leaves themselves; the
            // others get 2 to 4.
            const int cs = text.uni(0, 1) ? 0 : text.uni(2, 4);
            if (!cs)
                leaves.push_back(idb);
            for (int c = 0; c < cs; ++c) {
                const long idc = next++;
                insert(csIns, idc, capitalize(text.phrase(text.uni(1, 3))), idb, c + 1);
                leaves.push_back(idc);
            }
        }
    }
    insert(csIns, 1000, "По вид документ", 0, 2);
    static const char *byType[] = {"Нормативни актове", "Съдебна практика", "Указания", "Тълкувателни решения",
                                   "Становища", "Ръководства", "Съобщения и указания", "Образци"};
    for (int t = 0; t < 8; ++t)
        insert(csIns, 1001 + t, byType[t], 1000, t + 1);
    insert(csIns, 40000, "Всички документи", 0, 3);
    insert(csIns, 40001, "Всички документи по азбучен ред", 40000, 1);
    for (long id = 1; id <= documents; ++id) {
        insert(dcIns, 40001, id);
        const int picks = text.uni(1, 2);
        for (int p = 0; p < picks; ++p)
            insert(dcIns, leaves[size_t(text.uni(0, int(leaves.size()) - 1))], id);
    }
    // By type: the acts first, then the single documents in the order of their kinds, then the forms.
    const long acts = long(actList.size());
    // Tells the kind from the id alone, so the forms' share must be computed as in run. With 20000
    // documents, 1 to 5000 are acts, 5001 to 19980 go by kind and 19981 to 20000 are forms.
    for (long id = 1; id <= documents; ++id) {
        long cat;
        if (id <= acts)
            cat = 1001;
        else if (id > documents - std::max(1L, documents / 1000))
            cat = 1008;
        else {
            // The entries follow the order of kinds in makeDocs; the last two kinds share one
            // category.
            static const int kindCat[] = {1002, 1003, 1004, 1005, 1006, 1007, 1007};
            cat = kindCat[(id - acts - 1) % 7];
        }
        insert(dcIns, cat, id);
    }
    db.exec("INSERT INTO cts VALUES (1, 'Y'); INSERT INTO cts VALUES (1000, 'N'); INSERT INTO cts VALUES (40000, 'N');");
}

void Generator::makeLookups()
{
    sqlite3_stmt *dy = db.prepare("INSERT INTO dy VALUES (?,?,?)");
    sqlite3_stmt *tc = db.prepare("INSERT INTO tc VALUES (?,?,?)");
    sqlite3_stmt *us = db.prepare("INSERT INTO us VALUES (?,?,?,?,?)");
    // Picks its titles from actList, so the acts must have been made; there is always at least
    // one.
    for (int i = 0; i < 500; ++i) {
        const ActInfo &t = actList[size_t(text.uni(0, int(actList.size()) - 1))];
        insert(dy, capitalize(text.phrase(text.uni(1, 3))), t.title, text.sentence(10, 30));
    }
    // Six rows for each of 48 months, 288 in all; their last column runs 1, 2, 3, 4, 1, 2 within a
    // month.
    for (int y = 2024; y <= 2027; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int k = 0; k < 6; ++k)
                insert(tc, "<B>" + capitalize(text.phrase(text.uni(3, 8))) + "</B>", dateKey(Date{y, m, text.uni(1, 28)}),
                       std::to_string(1 + k % 4));
    for (int i = 1; i <= 40; ++i) {
        // One row a month from January 2024: i = 13 gives 2025-01-10 and i = 40 gives 2027-04-10.
        // The second date is two days later.
        const Date c{2024 + (i - 1) / 12, 1 + (i - 1) % 12, 10};
        insert(us, i, 1000 + i, dateKey(c), dateKey(Date{c.y, c.m, 12}), "upd");
    }
}

}  // namespace

int main(int argc, char **argv)
{
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        // Moves the loop's own i on, so the value is not read again as an argument of its own.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                fail("missing value after " + s);
            return argv[++i];
        };
        if (s == "--documents")
            a.documents = std::atol(next().c_str());
        else if (s == "--elements")
            a.elements = std::atol(next().c_str());
        else if (s == "--seed")
            a.seed = unsigned(std::atol(next().c_str()));
        else if (s == "--words")
            a.words = next();
        else if (s == "--schema")
            a.schema = next();
        else if (!s.empty() && s[0] == '-')
            fail("unknown option " + s);
        else
            a.out = s;
    }
    if (a.out.empty()) {
        std::fprintf(stderr, "usage: make_large_library OUT.db [--documents N] [--elements N] [--seed N] "
                             "[--words FILE] [--schema FILE]\n");
        return 2;
    }
    // Ten documents give 2 acts, 1 form and 7 singles, one of each kind. A value that is not a
    // number is read as 0 and ends here as well.
    if (a.documents < 10)
        fail("--documents must be at least 10");
    // A leftover of a failed run would be opened as it is, and its tables would be in the way of
    // the schema.
    std::remove((a.out + ".tmp").c_str());
    {
        // The inner block ends the generator's life, and with it closes the database, before the
        // file is renamed. The output name thus only ever receives a finished library.
        Generator g(a);
        g.run();
    }
    if (std::rename((a.out + ".tmp").c_str(), a.out.c_str()) != 0)
        fail("cannot move the library to " + a.out);
    return 0;
}
