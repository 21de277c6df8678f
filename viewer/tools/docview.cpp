// A document window of the program's library in a bare main window, for screenshots
// and manual checks of the document page:  varnikor_docview ID [TYPE [ANCHOR]]
// (TYPE "1": ID is a version id; otherwise a document id).

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <cstdio>

#include "core/Clock.h"
#include "core/ProgramState.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "viewer/frmDocument.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: varnikor_docview ID [TYPE [ANCHOR]]\n");
        return 2;
    }
    const int id = args.at(1).toInt();
    const QString type = args.size() > 2 ? args.at(2) : QStringLiteral("1");
    const QString anchor = args.size() > 3 ? args.at(3) : QStringLiteral("top");

    ProgramState::instance().setTodayDates();
    modFunctions::LoadFontOptions();
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.setWindowTitle(QStringLiteral("Варникор"));
    main.resize(1240, 760);
    VForm::setMainArea(area, &main);
    main.show();

    int rc = 0;
    QTimer::singleShot(0, [&] {
        QPointer<frmDocument> w = new frmDocument();
        w->showForm(false);
        if (!w->BuildDocument2(id, type, false) || !w) {
            std::fprintf(stderr, "varnikor_docview: document %d (type %s) could not be shown\n", id,
                         qPrintable(type));
            rc = 1;
            app.quit();
            return;
        }
        w->SelectTreeid(anchor);
        if (w->subWindow())
            w->subWindow()->showMaximized();
    });
    const int loop = app.exec();
    ModStaticOptions::Release();
    return rc ? rc : loop;
}
