// A static Qt has no plugin folder to search: the Windows platform plugin is
// linked into the executable and registered here, so a lone Vorluna.scr
// copied into the system folder starts without a platforms/ folder beside it.
#include <QtPlugin>

Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
