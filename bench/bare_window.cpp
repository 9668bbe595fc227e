// The yardstick of the start-up benchmark: a bare Qt Widgets window showing one label, which
// prints "first page shown" once the label has been drawn.
#include <QApplication>
#include <QLabel>
#include <cstdio>

namespace {
class label : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QLabel::paintEvent(e);
        if (!said_) {
            said_ = true;
            std::fputs("first page shown\n", stdout);
            std::fflush(stdout);
        }
    }

private:
    bool said_ = false;
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    label window(QStringLiteral("Quorvel"));
    window.resize(375, 667);
    window.show();
    return app.exec();
}
