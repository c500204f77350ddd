// Printer contexts over QPrinter (a PDF file, or a CUPS queue in its native
// format), print jobs, device capabilities and the default printer entry.
// A printer that cannot be used is said on stderr with the reason.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "table.h"

namespace gdi::detail {

namespace {

// Keeps the page within the 16-bit numbers that callers hold page sizes in.
constexpr int kMaxPagePixels = 30000;

// The page's pixel size follows the resolution, so halving one halves the other: a side of 70000
// pixels at 4800 dpi becomes 35000 at 2400 and 17500 at 1200, where the loop stops. It also stops
// at 75 dpi or less, and the count of eight bounds it for a printer that does not take the new
// setting.
void keep_page_small(QPrinter &p) {
    for (int i = 0; i < 8; ++i) {
        const QRect r = p.pageLayout().paintRectPixels(p.resolution());
        if (std::max(r.width(), r.height()) <= kMaxPagePixels || p.resolution() <= 75) break;
        p.setResolution(p.resolution() / 2);
    }
}

// Shared by printer and recording contexts alike. It is raised before use, so the first job is 1
// and 0 stays free to mean failure.
int job_number = 0;

// Says a line on stderr once for each key while the program runs, so that
// printing again with the same unusable printer does not repeat it.
void say_once(const std::string &line, const std::string &key) {
    static std::set<std::string> said;
    if (said.insert(key).second) std::fprintf(stderr, "quorvex: %s\n", line.c_str());
}

void say_unusable(const std::string &who, const std::string &why) {
    const std::string line = who + ": " + why + "; nothing printed";
    say_once(line, line);
}

// The fields of a printer entry as its readers split it: a run of commas is
// one separator, leading commas are skipped, and only three fields count.
std::vector<std::string> entry_fields(const std::string &entry) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (fields.size() < 3 && (at = entry.find_first_not_of(',', at)) != std::string::npos) {
        const std::size_t end = entry.find(',', at);
        fields.push_back(entry.substr(at, end - at));
        at = end;
    }
    return fields;
}

// The entry that the profile read last handed out, and how it is named, so
// that a context made from it is named the same way.
struct HandedOut {
    std::vector<std::string> fields;
    std::string who;
};
HandedOut handed_out;

std::string who_for(const char *driver, const char *device, const char *port) {
    const std::vector<std::string> fields{device, driver, port ? port : ""};
    if (fields == handed_out.fields) return handed_out.who;
    return "printer \"" + fields[0] + "," + fields[1] + "," + fields[2] + "\"";
}

// The default CUPS printer's entry, "name,CUPS,name". Where that is longer
// than the limit the port, which a CUPS printer does not use, is "-". A name
// that the device field cannot hold whole gives no entry.
std::string cups_entry(const std::string &name, std::size_t limit, const std::string &who) {
    if (name.empty()) return {};
    const std::string head = name + ",CUPS,";
    const std::size_t longest = limit > 7 ? limit - 7 : 0;
    if (name.find(',') != std::string::npos) {
        say_unusable(who, "its name has a comma, which the printer entry cannot hold");
        return {};
    }
    if (name.size() > longest) {
        say_unusable(who, "its name is longer than the " + std::to_string(longest) +
                              " characters that fit the printer entry");
        return {};
    }
    return head.size() + name.size() <= limit ? head + name : head + "-";
}

void remove_if_regular(const std::string &path) {
    const QString name = QFile::decodeName(path.c_str());
    const QFileInfo info(name);
    if (info.isFile() && !info.isSymLink()) QFile::remove(name);
}

// Opens the PDF file that a job writes, before the job starts, and a
// temporary file for Qt to render the document into.
bool open_pdf(Context &c) {
    const QString path = QFile::decodeName(c.pdf_path.c_str());
    const QFileInfo info(path);
    QString why;
    if (info.isDir()) {
        why = "it is a folder";
    } else if (!info.dir().exists()) {
        why = "the folder " + info.absolutePath() + " does not exist";
    } else {
        auto out = std::make_unique<QFile>(path);
        auto render = std::make_unique<QTemporaryFile>(QDir::temp().filePath("quorvex-print-XXXXXX.pdf"));
        if (!out->open(QIODevice::WriteOnly)) {
            why = out->errorString();
        } else if (!render->open()) {
            why = "no temporary file to render it in: " + render->errorString();
            out->close();
            remove_if_regular(c.pdf_path);
        } else {
            render->close();
            c.printer->setOutputFileName(render->fileName());
            c.pdf_out = std::move(out);
            c.pdf_render = std::move(render);
            return true;
        }
    }
    say_unusable(c.who, "cannot write the PDF " + c.pdf_path + ": " + QFile::encodeName(why).toStdString());
    return false;
}

// Copies the rendered document into the job's PDF file; false, said, when
// that fails (a full disk or device), and the broken file is removed.
bool finish_pdf(Context &c) {
    QString why;
    QByteArray pdf;
    if (!c.pdf_render->open()) why = c.pdf_render->errorString();
    else pdf = c.pdf_render->readAll();
    if (why.isEmpty() && !pdf.trimmed().endsWith("%%EOF")) why = "the document was not rendered in full";
    if (why.isEmpty() && (c.pdf_out->write(pdf) != pdf.size() || !c.pdf_out->flush())) why = c.pdf_out->errorString();
    c.pdf_out->close();
    if (why.isEmpty() && c.pdf_out->error() != QFileDevice::NoError) why = c.pdf_out->errorString();
    c.pdf_out.reset();
    c.pdf_render.reset();
    if (why.isEmpty()) return true;
    say_unusable(c.who, "writing the PDF " + c.pdf_path + " failed: " + QFile::encodeName(why).toStdString());
    remove_if_regular(c.pdf_path);
    return false;
}

// The files of a PDF job that does not finish: the rendered document is
// dropped and the target, where it is a regular file, removed.
void drop_pdf(Context &c) {
    c.pdf_render.reset();
    c.pdf_out.reset();
    if (!c.pdf_path.empty()) remove_if_regular(c.pdf_path);
}

}  // namespace

void abort_job(Context &c) {
    if (!c.painter) return;
    c.printer->abort();
    c.painter->end();
    c.painter.reset();
    c.doc_open = c.page_open = false;
    drop_pdf(c);
}

}  // namespace gdi::detail

namespace gdi {

using namespace detail;

HDC CreateDCA(const char *driver, const char *device, const char *port, const void *init_data) {
    (void)init_data;
    HDC h = 0;
    if (driver && device && *driver && *device && QGuiApplication::instance()) {
        std::unique_ptr<QPrinter> printer;
        std::string pdf;
        const std::string who = who_for(driver, device, port);
        if (strcasecmp(driver, "PDF") == 0) {
            // "Print to file": the port names the PDF file, a plain path.
            if (port && *port) {
                printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(QFile::decodeName(port));
                printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                   QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
                pdf = port;
            } else {
                say_unusable(who, "no file named for the PDF");
            }
        } else {
            const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLocal8Bit(device));
            if (!info.isNull()) {
                printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
                printer->setOutputFormat(QPrinter::NativeFormat);
            } else {
                say_unusable(who, std::string("no CUPS printer is named \"") + device + "\"");
            }
        }
        if (printer && !printer->isValid()) say_unusable(who, "the printer cannot be opened");
        if (printer && printer->isValid()) {
            keep_page_small(*printer);
            Object *o = nullptr;
            h = Table::get().make(Kind::Dc, &o);
            if (h) {
                o->dc = std::make_unique<Context>();
                o->dc->type = DcType::Printer;
                o->dc->printer = std::move(printer);
                o->dc->pdf_path = pdf;
                o->dc->who = who;
                init_context(*o->dc);
            }
        }
    }
    if (recording) {
        Call &c = record(0, "CreateDCA", {}, h);
        c.texts = {driver ? driver : "", device ? device : "", port ? port : ""};
    }
    return h;
}

// Size and resolution depend on the kind of context and are read afresh at each call. An unknown
// handle gives 0, and so does an index other than the four handled here.
int32_t GetDeviceCaps(HDC dc, int32_t index) {
    Context *c = Table::get().dc(dc);
    int32_t v = 0;
    if (c) {
        int32_t w = 0, h = 0, dpi = 0;
        switch (c->type) {
        case DcType::Image: w = c->image->width(), h = c->image->height(), dpi = 96; break;
        case DcType::Printer: w = c->printer->width(), h = c->printer->height(), dpi = c->printer->resolution(); break;
        case DcType::Record: w = c->width, h = c->height, dpi = 600; break;
        }
        switch (index) {
        case HORZRES: v = w; break;
        case VERTRES: v = h; break;
        case LOGPIXELSX:
        case LOGPIXELSY: v = dpi; break;
        default: break;
        }
    }
    if (recording) record(dc, "GetDeviceCaps", {index}, v);
    return v;
}

int32_t StartDocA(HDC dc, const DOCINFOA *info) {
    Context *c = Table::get().dc(dc);
    int32_t r = 0;
    if (c && !c->doc_open) {
        if (c->type == DcType::Record) {
            c->doc_open = true;
            r = ++job_number;
        } else if (c->type == DcType::Printer) {
            if (info && info->doc_name) c->printer->setDocName(QString::fromLocal8Bit(info->doc_name));
            if (info && info->output && *info->output) {
                c->printer->setOutputFormat(QPrinter::PdfFormat);
                c->printer->setOutputFileName(QFile::decodeName(info->output));
                c->pdf_path = info->output;
            }
            // A PDF file that cannot be written is found here, before Qt
            // would try and fail.
            auto painter = std::make_unique<QPainter>();
            if (c->pdf_path.empty() || open_pdf(*c)) {
                if (painter->begin(c->printer.get())) {
                    c->painter = std::move(painter);
                    c->doc_open = true;
                    c->pages = 0;
                    r = ++job_number;
                } else {
                    say_unusable(c->who, "the print job could not be started");
                    drop_pdf(*c);
                }
            }
        }
    }
    if (recording) {
        Call &call = record(dc, "StartDocA", {}, r);
        if (info) {
            call.args = {info->size};
            call.texts = {info->doc_name ? info->doc_name : "", info->output ? info->output : "",
                          info->data_type ? info->data_type : ""};
            call.args.push_back(info->flags);
        }
    }
    return r;
}

int32_t StartPage(HDC dc) {
    Context *c = Table::get().dc(dc);
    int32_t r = 0;
    if (c && c->doc_open && !c->page_open) {
        // The first page comes with the document; later ones are new sheets.
        if (c->pages > 0 && c->printer) c->printer->newPage();
        c->pages++;
        c->page_open = true;
        r = 1;
    }
    if (recording) record(dc, "StartPage", {}, r);
    return r;
}

int32_t EndPage(HDC dc) {
    Context *c = Table::get().dc(dc);
    int32_t r = 0;
    // Only the flag changes here; the sheet is ejected by the next StartPage or by the end of the
    // document.
    if (c && c->page_open) {
        c->page_open = false;
        r = 1;
    }
    if (recording) record(dc, "EndPage", {}, r);
    return r;
}

int32_t EndDoc(HDC dc) {
    Context *c = Table::get().dc(dc);
    int32_t r = 0;
    if (c && c->doc_open) {
        r = 1;
        if (c->painter) r = c->painter->end() ? 1 : 0;
        c->painter.reset();
        if (c->pdf_out && !finish_pdf(*c)) r = 0;
        c->doc_open = c->page_open = false;
    }
    if (recording) record(dc, "EndDoc", {}, r);
    return r;
}

uint32_t GetProfileStringA(const char *section, const char *key, const char *fallback, char *buffer,
                           uint32_t size) {
    std::string value = fallback ? fallback : "";
    if (section && key && strcasecmp(section, "windows") == 0 && strcasecmp(key, "device") == 0) {
        const char *env = std::getenv("QUORVEX_PRINTER");
        // An entry cut to the buffer would name another printer or file: it
        // is not used at all, and the caller gets the fallback (no printer).
        const std::size_t limit = size > 0 ? size - 1 : 0;
        std::string entry, who;
        if (env && *env) {
            who = std::string("QUORVEX_PRINTER=\"") + env + "\"";
            entry = env;
            if (entry.size() > limit) {
                say_once("QUORVEX_PRINTER is longer than " + std::to_string(limit) +
                             " characters; not used, no printer",
                         "too long: " + entry);
                entry.clear();
            }
        } else if (QGuiApplication::instance()) {
            const std::string name = QPrinterInfo::defaultPrinterName().toLocal8Bit().toStdString();
            who = "the default CUPS printer \"" + name + "\"";
            entry = cups_entry(name, limit, who);
        }
        handed_out = {};
        if (!entry.empty()) {
            value = entry;
            handed_out = {entry_fields(entry), who};
            const std::vector<std::string> &fields = handed_out.fields;
            if (fields.size() == 2 && strcasecmp(fields[1].c_str(), "PDF") == 0)
                say_unusable(who, "no file named for the PDF");
            else if (fields.size() < 3)
                say_unusable(who, "it needs a device, a driver and a port, separated by commas");
        }
    }
    uint32_t n = 0;
    if (buffer && size > 0) {
        n = static_cast<uint32_t>(std::min<std::size_t>(value.size(), size - 1));
        std::memcpy(buffer, value.data(), n);
        buffer[n] = '\0';
    }
    if (recording) {
        Call &c = record(0, "GetProfileStringA", {size}, n);
        c.texts = {section ? section : "", key ? key : "", fallback ? fallback : "", value.substr(0, n)};
    }
    return n;
}

}  // namespace gdi
