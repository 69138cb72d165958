#include "app/mode.h"

#include <QStringList>

Mode modeFromArguments(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return Mode::Settings;
    // toLatin1() gives 0 above U+00FF, so no other script can alias 's' or 'p'.
    switch (arguments.at(1).at(1).toLower().toLatin1()) {
    case 's':
        return Mode::Saver;
    case 'p':
        return Mode::Preview;
    default:
        return Mode::Settings;
    }
}
