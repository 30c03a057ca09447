// The baseline of the start-up and memory benchmarks: the least a Qt Widgets program does to show
// one empty window of the start window's size. Built a second time with one captioned button, to
// tell what the first text on screen costs apart from what the program itself does.
#include <QApplication>
#include <QWidget>

#ifdef WITH_CAPTION
#include <QPushButton>
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setFixedSize(1135, 576);
#ifdef WITH_CAPTION
    auto *start = new QPushButton(QStringLiteral("Start"), &window);
    start->setFont(QFont(QStringLiteral("Arial"), 24, QFont::Bold));
    start->setGeometry(488, 480, 161, 49);
#endif
    window.show();
    return QApplication::exec();
}
