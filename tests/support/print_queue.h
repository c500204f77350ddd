// Helpers of the printing tests: running the PDF tools, finding the system's
// default print queue when it is a cups-pdf queue, and the PDF of a job.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>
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

// The name of one of the cups-pdf queues with long names that
// scripts/cups-pdf-queue makes: "QuorvexPDF_<n>_" filled up with x to n.
inline std::string long_queue_name(int length) {
    std::string name = "QuorvexPDF_" + std::to_string(length) + "_";
    name.resize(static_cast<std::size_t>(length), 'x');
    return name;
}

// The ids of a queue's jobs: "all" it holds or has done, or the "completed".
inline QList<int> queue_jobs(const QString& queue, const QString& which = "all") {
    QList<int> ids;
    const QRegularExpression line("^" + QRegularExpression::escape(queue) + "-(\\d+)\\s");
    for (const QString& l : run("lpstat", {"-W", which, "-o", queue}).split('\n')) {
        const QRegularExpressionMatch m = line.match(l);
        if (m.hasMatch()) ids << m.captured(1).toInt();
    }
    return ids;
}

// Waits up to a minute for one of the jobs on a cups-pdf queue to be done;
// answers the PDF it left in the backend's folder, or "".
inline QString wait_for_job_pdf(const QString& queue, const QList<int>& jobs, const QString& folder) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        for (int id : queue_jobs(queue, "completed")) {
            if (!jobs.contains(id)) continue;
            const QString suffix = "job_" + QString::number(id) + ".pdf";
            for (const QString& f : QDir(folder).entryList({"*" + suffix}, QDir::Files))
                if (f.endsWith("_" + suffix) || f.endsWith("-" + suffix)) return QDir(folder).filePath(f);
        }
        QThread::msleep(200);
    }
    return {};
}

}  // namespace test_support
