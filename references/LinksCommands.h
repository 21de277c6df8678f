#pragma once

// The commands of the Links menu and toolbar that open the windows of this folder, for
// the active document window (MainWindow::get()->activeDocument()). Each does nothing
// and returns null when no document window is active or its key is not an act version
// ("V" followed by the version id). The ...For forms take the document key themselves.
//
//   openComparison    "Сравняване на редакции", toolbar "Compare": the comparison
//                     window of the act (an open one is refilled), Ldvi 0, Tag = the key
//   openHistory       "История на документ", toolbar "DocHistory": frmDocVersions
//   openReferencesFrom "От текущия документ към други", toolbar "PrepratkiOT": frmPrepratki
//   openReferencesTo  "От други документи към текущия", toolbar "PrepratkiDO": frmToPrepratki
// A window found open for the same version (the same key, for the history) is shown
// again unchanged and given the focus; a new one is loaded first.

#include <QString>

class frmDocVersions;
class frmDocVersionsComp;
class frmPrepratki;
class frmToPrepratki;

namespace LinksCommands {

// The active document window's key ("" when none is active).
QString activeDocumentKey();
// True when key names an act version, the only documents these commands act on.
bool isVersionKey(const QString &key);

frmDocVersionsComp *openComparison();
frmDocVersions *openHistory();
frmPrepratki *openReferencesFrom();
frmToPrepratki *openReferencesTo();

frmDocVersionsComp *openComparisonFor(const QString &docKey);
frmDocVersions *openHistoryFor(const QString &docKey);
frmPrepratki *openReferencesFromFor(const QString &docKey);
frmToPrepratki *openReferencesToFor(const QString &docKey);

} // namespace LinksCommands
