// Test helper: renders an HTML file in a web view offscreen and saves a PNG of it.
// Usage: qv_render_html page.html out.png [width height]. Files are resolved against
// the page's own folder, as the application's web views resolve asset references.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s page.html out.png [width height]\n", argv[0]);
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QString html = QString::fromUtf8(f.readAll());
    const int w = argc > 3 ? atoi(argv[3]) : 375, h = argc > 4 ? atoi(argv[4]) : 900;
    QWebEngineView view;
    view.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    view.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    view.resize(w, h);
    view.show();
    const QString out = QString::fromLocal8Bit(argv[2]);
    QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&](bool ok) {
        if (!ok)
            std::fprintf(stderr, "load failed\n");
        QTimer::singleShot(1500, &view, [&] {
            view.grab().save(out);
            app.quit();
        });
    });
    QTimer::singleShot(20000, &app, [&] { app.exit(3); });
    view.setHtml(html, QUrl::fromLocalFile(QFileInfo(f.fileName()).absolutePath() + QLatin1Char('/')));
    return app.exec();
}
