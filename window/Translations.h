// The window in the desktop's language: the catalogue (window/translations/, compiled into the
// program) of the first of the desktop's languages that has one. Japanese, the captions' own
// language, needs none, and a language without one shows them as they are.
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace Affine {

// The catalogue for the first language of Languages (BCP 47 tags, most wanted first, as
// QLocale::uiLanguages() gives them) that either is the captions' own or the C locale (none: an
// empty string) or has one among Catalogues (language codes: "de"); a region ("de-AT") takes its
// language's.
QString CatalogueFor(const QStringList& Languages, const QStringList& Catalogues);

// The languages that have a catalogue in the program.
QStringList CatalogueLanguages();

// Installs the catalogue for the desktop's languages, if any; true where the captions are translated.
bool InstallTranslation(QCoreApplication& Application);
// Installs the catalogue of one language (one of CatalogueLanguages()) in place of any other, or
// none for an empty one; false where it has none.
bool InstallTranslation(QCoreApplication& Application, const QString& Language);

// Whether a catalogue is installed (the captions are not the window's own).
bool CaptionsTranslated();

}  // namespace Affine
