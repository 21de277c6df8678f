"""Stored files of the demo library: a fillable PDF form and two pictures, drawn here."""

import os
import subprocess
import tempfile
import zlib

FONT = "DejaVu-Sans"
FONT_BOLD = "DejaVu-Sans-Bold"


def magick(args, suffix):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out" + suffix)
        subprocess.run(["convert"] + args + ["-strip", out], check=True)
        with open(out, "rb") as f:
            return f.read()


def scheme_gif():
    """The procedure of an administrative service: three boxes joined by arrows."""
    draw = []
    boxes = [(10, "Искане"), (150, "Плащане"), (290, "Издаване")]
    for x, _ in boxes:
        draw += ["-fill", "#e8f0fa", "-stroke", "#1f4e8c", "-strokewidth", "2",
                 "-draw", "roundrectangle %d,30 %d,90 8,8" % (x, x + 110)]
    for x in (120, 260):
        draw += ["-stroke", "#1f4e8c", "-strokewidth", "3", "-draw", "line %d,60 %d,60" % (x + 2, x + 26),
                 "-fill", "#1f4e8c", "-strokewidth", "1",
                 "-draw", "polygon %d,52 %d,60 %d,68" % (x + 22, x + 30, x + 22)]
    for x, label in boxes:
        draw += ["-stroke", "none", "-fill", "#102a4c", "-font", FONT, "-pointsize", "15",
                 "-draw", "text %d,66 '%s'" % (x + 12, label)]
    draw += ["-fill", "#555555", "-font", FONT, "-pointsize", "11",
             "-draw", "text 10,112 'Срок: до 7 работни дни (обикновена услуга)'"]
    return magick(["-size", "410x120", "xc:white"] + draw + ["+dither", "-colors", "32"], ".gif")


def sample_png():
    """A filled-in declaration, shown in the instructions."""
    draw = ["-fill", "none", "-stroke", "#333333", "-strokewidth", "1", "-draw", "rectangle 4,4 355,215",
            "-stroke", "none", "-fill", "#000000", "-font", FONT_BOLD, "-pointsize", "14",
            "-draw", "text 70,30 'ДЕКЛАРАЦИЯ ЗА ИЗБОР'",
            "-font", FONT, "-pointsize", "12"]
    rows = [("Наименование:", "Примерна фирма ЕООД"), ("ЕИК:", "000000000"),
            ("Адрес:", "гр. Примерово, ул. Първа 1"), ("Година:", "2027"), ("Подпис:", "")]
    y = 62
    for label, value in rows:
        draw += ["-fill", "#000000", "-draw", "text 16,%d '%s'" % (y, label),
                 "-fill", "#1a3fb0", "-draw", "text 130,%d '%s'" % (y, value),
                 "-stroke", "#999999", "-draw", "line 128,%d 340,%d" % (y + 4, y + 4), "-stroke", "none"]
        y += 32
    return magick(["-size", "360x220", "xc:#fffff4"] + draw, ".png")


# --- the fillable PDF form --------------------------------------------------------

PAGE_W, PAGE_H = 595, 842          # A4 in points
SCALE = 2                          # background pixels per point

FIELDS = [
    # name, label, x, y (top, in points), width
    ("name", "Наименование на микропредприятието", 60, 210, 475),
    ("eik", "ЕИК", 60, 270, 200),
    ("address", "Седалище и адрес на управление", 60, 330, 475),
    ("representative", "Представлявано от", 60, 390, 475),
    ("year", "Година, от която се избира облагането", 60, 450, 120),
    ("staff", "Среден брой на персонала за предходната година", 60, 510, 120),
    ("turnover", "Оборот за предходната година (лв.)", 60, 570, 200),
    ("place", "Място", 60, 660, 200),
    ("date", "Дата", 335, 660, 200),
]


def form_background():
    """The printed part of the form as a grey image, PAGE_W x PAGE_H points at SCALE."""
    s = SCALE
    draw = ["-fill", "black", "-font", FONT_BOLD, "-pointsize", str(15 * s),
            "-draw", "text %d,%d 'ДЕКЛАРАЦИЯ'" % (235 * s, 100 * s),
            "-font", FONT, "-pointsize", str(11 * s),
            "-draw", "text %d,%d 'за избор на облагане с окончателен данък върху оборота'" % (135 * s, 122 * s),
            "-draw", "text %d,%d 'по чл. 8 от Закона за облагането на микропредприятията'" % (140 * s, 138 * s),
            "-font", FONT, "-pointsize", str(8 * s),
            "-draw", "text %d,%d 'Образец – демонстрационна библиотека Варникор'" % (60 * s, 40 * s)]
    for _, label, x, y, w in FIELDS:
        draw += ["-font", FONT, "-pointsize", str(9 * s), "-fill", "black",
                 "-draw", "text %d,%d '%s'" % (x * s, (y - 6) * s, label),
                 "-fill", "none", "-stroke", "black", "-strokewidth", str(s // 2 or 1),
                 "-draw", "rectangle %d,%d %d,%d" % (x * s, y * s, (x + w) * s, (y + 22) * s),
                 "-stroke", "none"]
    draw += ["-fill", "black", "-font", FONT, "-pointsize", str(9 * s),
             "-draw", "text %d,%d 'Декларирам, че микропредприятието отговаря на условията по чл. 2 от закона.'"
             % (60 * s, 615 * s),
             "-draw", "text %d,%d 'Подпис: ..............................'" % (335 * s, 740 * s)]
    raw = magick(["-size", "%dx%d" % (PAGE_W * s, PAGE_H * s), "xc:white"] + draw
                 + ["-colorspace", "Gray", "-depth", "8"], ".gray")
    return raw


def pdf_form():
    width, height = PAGE_W * SCALE, PAGE_H * SCALE
    image = zlib.compress(form_background(), 9)
    objects = []

    def obj(body):
        objects.append(body)
        return len(objects)

    catalog = obj(None)
    pages = obj(None)
    page = obj(None)
    img = obj(b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceGray "
              b"/BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\nstream\n" % (width, height, len(image))
              + image + b"\nendstream")
    content = b"q %d 0 0 %d 0 0 cm /Bg Do Q" % (PAGE_W, PAGE_H)
    contents = obj(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    font = obj(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    field_ids = []
    for name, label, x, y, w in FIELDS:
        tip = "".join("\\%03o" % b for b in label.encode("utf-16-be"))
        rect = (x + 1, PAGE_H - y - 21, x + w - 1, PAGE_H - y - 1)
        field_ids.append(obj(
            b"<< /Type /Annot /Subtype /Widget /FT /Tx /T (%s) /TU (\\376\\377%s) /Rect [%d %d %d %d] "
            b"/F 4 /P %d 0 R /DA (/Helv 10 Tf 0 g) /V () /MK << /BG [0.93 0.95 1] >> >>"
            % (name.encode(), tip.encode(), rect[0], rect[1], rect[2], rect[3], page)))
    objects[catalog - 1] = (b"<< /Type /Catalog /Pages %d 0 R /AcroForm << /Fields [%s] /NeedAppearances true "
                            b"/DA (/Helv 10 Tf 0 g) /DR << /Font << /Helv %d 0 R >> >> >> >>"
                            % (pages, b" ".join(b"%d 0 R" % i for i in field_ids), font))
    objects[pages - 1] = b"<< /Type /Pages /Kids [%d 0 R] /Count 1 >>" % page
    objects[page - 1] = (b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R "
                         b"/Resources << /XObject << /Bg %d 0 R >> /Font << /Helv %d 0 R >> >> /Annots [%s] >>"
                         % (pages, PAGE_W, PAGE_H, contents, img, font,
                            b" ".join(b"%d 0 R" % i for i in field_ids)))
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)
    return bytes(out)
