/*
 * Picks one catalogue from the resources and installs it as the application's translator. The
 * desktop's languages are matched against the catalogue files found, and the resulting code,
 * possibly empty, goes to the overload that loads it. Installed holds the current translator
 * between calls, so each call replaces the last one's.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace Affine {

namespace {

const QString CaptionsLanguage = QStringLiteral("ja");
const QString Folder = QStringLiteral(":/i18n");
const QString Prefix = QStringLiteral("affine-demo_");

QTranslator* Installed = nullptr;  // owned by the application

}  // namespace

QString CatalogueFor(const QStringList& Languages, const QStringList& Catalogues)
{
    for (const QString& Tag : Languages) {
        // The C locale, as Qt names it ("C", or American English with the POSIX variant), has no
        // language of its own: the captions' own.
        if (Tag == QLatin1String("C") || Tag == QLatin1String("POSIX") || Tag.contains(QLatin1String("-u-va-posix")))
            return {};
        const QString Language = Tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        // Ends the search even if a later language has a catalogue: "ja-JP", "de" gives none,
        // while "fr", "de-AT" with only "de" available gives "de".
        if (Language == CaptionsLanguage)
            return {};
        if (Catalogues.contains(Language))
            return Language;
    }
    return {};
}

QStringList CatalogueLanguages()
{
    QStringList Languages;
    // "affine-demo_de.qm" loses its prefix and the three characters of ".qm", leaving "de".
    for (const QString& File : QDir(Folder).entryList({Prefix + QStringLiteral("*.qm")}, QDir::Files))
        Languages << File.mid(Prefix.size()).chopped(3);
    return Languages;
}

bool InstallTranslation(QCoreApplication& Application)
{
    return InstallTranslation(Application, CatalogueFor(QLocale::system().uiLanguages(), CatalogueLanguages()));
}

bool InstallTranslation(QCoreApplication& Application, const QString& Language)
{
    // The old translator goes first, so a failed load leaves the captions untranslated.
    if (Installed) {
        QCoreApplication::removeTranslator(Installed);
        delete Installed;
        Installed = nullptr;
    }
    if (Language.isEmpty())
        return false;
    // Freed on the early return; after release() the parent application owns it.
    auto Translator = std::make_unique<QTranslator>(&Application);
    if (!Translator->load(Prefix + Language, Folder) || !QCoreApplication::installTranslator(Translator.get()))
        return false;
    Installed = Translator.release();
    return true;
}

bool CaptionsTranslated() { return Installed != nullptr; }

}  // namespace Affine
