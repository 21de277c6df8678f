#pragma once

// The text of a PDF file page by page, as poppler's pdftotext reads it.

#include <QProcess>
#include <QString>
#include <QStringList>

// One entry per page ("" entries for empty pages); empty when pdftotext is missing or fails.
// layout: the text as it stands on the page; else in the order it was drawn.
inline QStringList pdfPagesText(const QString &pdf, bool layout = true)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {layout ? QStringLiteral("-layout") : QStringLiteral("-raw"), QStringLiteral("-enc"),
                                           QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
