// The start-up baseline: a Qt Widgets application that ends at once.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return 0;
}
