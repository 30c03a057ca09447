// The baseline of the start-up and memory benchmarks: the least a Qt Widgets program does to show
// one empty window of the start window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setFixedSize(1135, 576);
    window.show();
    return QApplication::exec();
}
