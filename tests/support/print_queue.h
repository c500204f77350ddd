// Helpers of the printing tests: running the PDF tools, and finding the
// system's default print queue when it is a cups-pdf queue.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "gdi/gdi.h"

namespace test_support {

// Runs a program and answers its standard output; "" when it fails.
inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The output folder of the cups-pdf backend, from its configuration.
inline std::optional<QString> cups_pdf_folder() {
    QFile conf("/etc/cups/cups-pdf.conf");
    if (!conf.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QString& line : QString::fromUtf8(conf.readAll()).split('\n')) {
        const QString t = line.trimmed();
        if (t.startsWith("Out ")) {
            QString out = t.mid(4).trimmed();
            out.replace("${HOME}", QDir::homePath());
            out.replace("${USER}", qEnvironmentVariable("USER", "root"));
            return out;
        }
    }
    return std::nullopt;
}

// The default printer as a cups-pdf queue. `skip` says why a test cannot
// print there (no scheduler, no default printer, not a PDF queue); a test
// never prints on paper.
struct PdfQueue {
    QString name;
    std::string skip;
};
inline PdfQueue default_pdf_queue() {
    char entry[80];
    gdi::GetProfileStringA("windows", "device", ",,,", entry, sizeof entry);
    if (std::string(entry) == ",,,")
        return {{}, "no CUPS scheduler or no default printer (scripts/cups-pdf-queue sets one up)"};
    const QString name = QString::fromLatin1(entry).section(',', 0, 0);
    if (!run("lpstat", {"-v", name}).contains("cups-pdf:"))
        return {name, "the default printer " + name.toStdString() + " is not a cups-pdf queue; not printing on it"};
    return {name, {}};
}

}  // namespace test_support
