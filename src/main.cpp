#include <QApplication>

#include "app/application.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qv::init_application();
    QMainWindow* window = qv::create_main_window();
    window->show();
    const int rc = app.exec();
    delete window;
    return rc;
}
