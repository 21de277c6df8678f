"""Building blocks of a library: acts with versions, single documents, references.

The demo library and the large benchmark library are both written through these
classes, so that both keep the same shape and the same invariants.
"""

import datetime

DIGITS36 = "0123456789abcdefghijklmnopqrstuvwxyz"


def base36(n):
    if n == 0:
        return "0"
    s = ""
    while n:
        n, r = divmod(n, 36)
        s = DIGITS36[r] + s
    return s


def date_key(d):
    """Date key: lower-case base 36 of the integer YYYYMMDD."""
    if isinstance(d, str):
        d = datetime.date.fromisoformat(d)
    return base36(d.year * 10000 + d.month * 100 + d.day)


MONTHS = ["януари", "февруари", "март", "април", "май", "юни", "юли",
          "август", "септември", "октомври", "ноември", "декември"]


def long_date(d):
    if isinstance(d, str):
        d = datetime.date.fromisoformat(d)
    return "%d %s %d" % (d.day, MONTHS[d.month - 1], d.year)


def sql_text(s):
    if s is None:
        return "NULL"
    return "'" + str(s).replace("'", "''") + "'"


def sql_value(v):
    if v is None:
        return "NULL"
    if isinstance(v, int):
        return str(v)
    return sql_text(v)


# One character per byte through Windows-1251; 0x98 has no character and stays U+0098.
CP1251 = []
for _b in range(256):
    CP1251.append("\x98" if _b == 0x98 else bytes([_b]).decode("cp1251"))
CP1251_REVERSE = {c: i for i, c in enumerate(CP1251)}


def blob_text(data):
    """The stored text of a file: one character per byte, NUL as %0^ and % as %%."""
    text = "".join(CP1251[b] for b in data)
    text = text.replace("%", "%%").replace("\x00", "%0^")
    if blob_bytes(text) != data:
        raise ValueError("the file holds the byte sequence %0^ and cannot be stored unambiguously")
    return text


def blob_bytes(text):
    text = text.replace("%0^", "\x00").replace("%%", "%")
    return bytes(CP1251_REVERSE[c] for c in text)


class Elem:
    """One element row of de<N>; shared by every version whose structure uses it."""

    def __init__(self, tp, tid="", tt="", ct=""):
        self.tp, self.tid, self.tt, self.ct = tp, tid, tt, ct
        self.id = None


class Node:
    def __init__(self, elem, children=None):
        self.elem = elem
        self.children = children or []

    def copy(self):
        return Node(self.elem, [c.copy() for c in self.children])


# Element types: headings "1" part, "2" chapter, "3" section, "4" group of
# provisions, "0" title, "9" promulgation; text paragraphs "5" article, "6"
# paragraph of the provisions, "7" plain text, "8" note; "10" insert, "i" left out.
def H(tp, tid, tt, *children):
    return Node(Elem(tp, tid, tt, ""), list(children))


def Part(tid, tt, *c):
    return H("1", tid, tt, *c)


def Chapter(tid, tt, *c):
    return H("2", tid, tt, *c)


def Section(tid, tt, *c):
    return H("3", tid, tt, *c)


def Provisions(tid, *c):
    return H("4", tid, "", *c)


def Art(tid, ct, tt=""):
    return Node(Elem("5", tid, tt, ct))


def Par(tid, ct, tt=""):
    return Node(Elem("6", tid, tt, ct))


def Text(ct, tid="", tt=""):
    return Node(Elem("7", tid, tt, ct))


def Note(ct, tid="", tt=""):
    return Node(Elem("8", tid, tt, ct))


def Omitted(ct, tid="Бел."):
    return Node(Elem("i", tid, "", ct))


class Version:
    def __init__(self, vid, issue, date, status, outline, promulgation):
        self.id, self.issue, self.date, self.status = vid, issue, date, status
        self.outline = outline
        self.promulgation = promulgation


def find(nodes, tid):
    for i, n in enumerate(nodes):
        if n.elem.tid == tid:
            return nodes, i
        r = find(n.children, tid)
        if r:
            return r
    return None


class Outline:
    """Edits that turn one version's outline into the next one's."""

    def __init__(self, nodes):
        self.nodes = [n.copy() for n in nodes]

    def _at(self, tid):
        r = find(self.nodes, tid)
        if not r:
            raise KeyError(tid)
        return r

    def change(self, tid, ct, tt=None):
        lst, i = self._at(tid)
        old = lst[i].elem
        lst[i] = Node(Elem(old.tp, old.tid, old.tt if tt is None else tt, ct), lst[i].children)
        return lst[i].elem

    def repeal(self, tid, note):
        return self.change(tid, note)

    def add_after(self, tid, node):
        lst, i = self._at(tid)
        lst.insert(i + 1, node)
        return node.elem

    def add_child(self, tid, node):
        lst, i = self._at(tid)
        lst[i].children.append(node)
        return node.elem

    def elem(self, tid):
        lst, i = self._at(tid)
        return lst[i].elem


class Act:
    def __init__(self, did, title, ar, tid, date, versions, status_repealed=False):
        self.id, self.title, self.ar, self.tid, self.date = did, title, ar, tid, date
        self.versions = versions
        self.tp = "1"
        self.title_elem = Elem("0", "top", "", title)
        self.inserts = []   # (owner elem, name, html)

    @property
    def lvi(self):
        return self.versions[-1].id


class Doc:
    def __init__(self, did, tp, title, st, ar, tid, date, ct, tt=""):
        self.id, self.tp, self.title, self.st, self.ar = did, tp, title, st, ar
        self.tid, self.date = tid, date
        self.elem = Elem("7", "top", tt, ct)
        self.inserts = []

    @property
    def lvi(self):
        return self.elem.id


class Form:
    def __init__(self, did, title, file_id, date):
        self.id, self.title, self.file_id, self.date = did, title, file_id, date
        self.tp = "7"


class Library:
    """Collects rows and hands out ids; written out as SQL INSERT statements."""

    def __init__(self, first_elem_id=10001, first_struct_id=1):
        self.next_elem = first_elem_id
        self.next_struct = first_struct_id
        self.rows = {}
        self.acts, self.docs, self.forms = [], [], []

    def add(self, table, *values):
        self.rows.setdefault(table, []).append(values)

    def _elem_row(self, n, elem, owner):
        if elem.id is None:
            elem.id = self.next_elem
            self.next_elem += 1
            ct = elem.ct
            # A numbered unit's text begins with its designation, as the page shows it.
            if elem.tp in ("5", "6") and elem.tid and not ct.startswith(elem.tid):
                ct = "%s. %s" % (elem.tid, ct)
            self.add("de%d" % n, elem.id, owner, elem.tid, elem.tt, ct, elem.tp)
        return elem.id

    def _struct(self, n, vid, node, pid):
        sid = self.next_struct
        self.next_struct += 1
        eid = self._elem_row(n, node.elem, self._owner)
        self.add("ds%d" % n, sid, vid, eid, pid)
        for c in node.children:
            self._struct(n, vid, c, sid)
        return sid

    def add_act(self, act, statuses_repealed=()):
        self.acts.append(act)
        n = act.tid
        self._owner = act.id
        self.add("dt", act.id, act.title, "", act.ar, date_key(act.date), act.lvi, n, "1")
        for v in act.versions:
            self.add("dv", v.id, act.id, v.issue, date_key(v.date), v.status)
            root = Node(act.title_elem, [Node(v.promulgation)] + v.outline)
            self._struct(n, v.id, root, 0)
        for owner, name, html in act.inserts:
            self._insert(n, act.id, owner, name, html)

    def _insert(self, n, did, owner, name, html):
        eid = self.next_elem
        self.next_elem += 1
        self.add("de%d" % n, eid, did, str(owner.id), name, html, "10")

    def add_doc(self, doc):
        self.docs.append(doc)
        n = doc.tid
        self._owner = doc.id
        eid = self._elem_row(n, doc.elem, doc.id)
        self.add("ds%d" % n, self.next_struct, eid, eid, 0)
        self.next_struct += 1
        self.add("dt", doc.id, doc.title, doc.st, doc.ar, date_key(doc.date) if doc.date else "", eid, n, doc.tp)
        for owner, name, html in doc.inserts:
            self._insert(n, doc.id, owner, name, html)

    def add_form(self, form):
        self.forms.append(form)
        self.add("dt", form.id, form.title, str(form.file_id), "", date_key(form.date), form.file_id, 0, "7")

    def add_ref(self, source, elem, slt, target, dtr, irf="N"):
        """A reference from elem (of the act or document source) to target at dtr."""
        if irf != "Y" and slt not in elem.ct:
            raise ValueError("reference text %r is not in the element of %d" % (slt, source.id))
        ref_id = len(self.rows.get("el", [])) + 1
        self.add("el", ref_id, source.tid, elem.id, slt, target.id, dtr, irf)

    def sql(self, tables):
        out = []
        for t in tables:
            for r in self.rows.get(t, []):
                out.append("INSERT INTO %s VALUES (%s);" % (t, ", ".join(sql_value(v) for v in r)))
        return "\n".join(out) + "\n"
