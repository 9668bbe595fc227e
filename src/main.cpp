#include "app/application.h"
#include "platform/ui/application.h"

int main(int argc, char** argv)
{
    // Web views share OpenGL contexts with the window; this must precede QApplication.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qv::rt::application app(argc, argv);  // exceptions escaping event handlers are logged
    qv::init_application();
    qv::rt::main_window* window = qv::create_main_window();
    window->show();
    window->forward_urls(app.arguments().mid(1));
    const int rc = app.exec();
    delete window;
    return rc;
}
