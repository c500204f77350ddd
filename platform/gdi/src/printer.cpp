// Printer contexts over QPrinter (a PDF file, or a CUPS queue in its native
// format), print jobs, device capabilities and the default printer entry.
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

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

}  // namespace

// Without a painter there is no print job to end, so image and recording contexts, and printers
// between documents, return at once. The abort comes before end(), which would otherwise finish
// the job normally, and the PDF is removed last, when the painter no longer writes to it.
void abort_job(Context &c) {
    if (!c.painter) return;
    c.printer->abort();
    c.painter->end();
    c.painter.reset();
    c.doc_open = c.page_open = false;
    if (!c.pdf_path.empty()) QFile::remove(QFile::decodeName(c.pdf_path.c_str()));
}

}  // namespace gdi::detail

namespace gdi {

using namespace detail;

HDC CreateDCA(const char *driver, const char *device, const char *port, const void *init_data) {
    (void)init_data;
    HDC h = 0;
    // The device name must be filled in even for PDF, which then uses only the port. Qt printing
    // needs the application object, so without one the result is 0.
    if (driver && device && *driver && *device && QGuiApplication::instance()) {
        std::unique_ptr<QPrinter> printer;
        std::string pdf;
        if (strcasecmp(driver, "PDF") == 0) {
            // "Print to file": the port names the PDF file, a plain path.
            if (port && *port) {
                printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                printer->setOutputFormat(QPrinter::PdfFormat);
                printer->setOutputFileName(QFile::decodeName(port));
                printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                   QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
                // Kept with the context so that abort_job can find and remove a half-written file.
                pdf = port;
            }
        } else {
            // Any driver name but PDF leads here and only the device name picks the queue. A name
            // Qt does not know gives a null info, no printer and handle 0.
            const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLocal8Bit(device));
            if (!info.isNull()) {
                printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
                printer->setOutputFormat(QPrinter::NativeFormat);
            }
        }
        if (printer && printer->isValid()) {
            // Done before the handle is given out, because GetDeviceCaps reads size and resolution
            // straight from the printer and the two must agree.
            keep_page_small(*printer);
            Object *o = nullptr;
            h = Table::get().make(Kind::Dc, &o);
            if (h) {
                o->dc = std::make_unique<Context>();
                o->dc->type = DcType::Printer;
                o->dc->printer = std::move(printer);
                o->dc->pdf_path = pdf;
                init_context(*o->dc);
            }
        }
    }
    if (recording) {
        Call &c = record(0, "CreateDCA", {}, h);
        // Null names are journalled as empty text, since a std::string cannot be built from a null
        // pointer.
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
    // One document at a time: a second StartDocA before EndDoc returns 0 and leaves the first one
    // running.
    if (c && !c->doc_open) {
        if (c->type == DcType::Record) {
            c->doc_open = true;
            r = ++job_number;
        } else if (c->type == DcType::Printer) {
            // Name, format and output file must be set before begin(), as QPrinter does not take
            // such changes while it is being painted on.
            if (info && info->doc_name) c->printer->setDocName(QString::fromLocal8Bit(info->doc_name));
            if (info && info->output && *info->output) {
                c->printer->setOutputFormat(QPrinter::PdfFormat);
                c->printer->setOutputFileName(QFile::decodeName(info->output));
                c->pdf_path = info->output;
            }
            // The painter stays local until begin() succeeds, so a failed start leaves the context
            // without a painter or an open document, and no job number is used up.
            auto painter = std::make_unique<QPainter>();
            if (painter->begin(c->printer.get())) {
                c->painter = std::move(painter);
                c->doc_open = true;
                c->pages = 0;
                r = ++job_number;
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
        // The document counts as closed even when end() fails; the caller learns of the failure
        // from the 0. A page still open is closed along with it.
        if (c->painter) r = c->painter->end() ? 1 : 0;
        c->painter.reset();
        c->doc_open = c->page_open = false;
    }
    if (recording) record(dc, "EndDoc", {}, r);
    return r;
}

// Answers just one entry, the "device" key of "windows", both compared without regard to case; any
// other request gets the fallback. The environment variable wins over the default CUPS printer.
uint32_t GetProfileStringA(const char *section, const char *key, const char *fallback, char *buffer,
                           uint32_t size) {
    std::string value = fallback ? fallback : "";
    if (section && key && strcasecmp(section, "windows") == 0 && strcasecmp(key, "device") == 0) {
        const char *env = std::getenv("QUORVEX_PRINTER");
        std::string entry;
        if (env && *env) {
            entry = env;
        } else if (QGuiApplication::instance()) {
            // Local 8-bit text, matching how CreateDCA decodes the device name it is given.
            const QByteArray name = QPrinterInfo::defaultPrinterName().toLocal8Bit();
            if (!name.isEmpty()) entry = name.toStdString() + ",CUPS," + name.toStdString();
        }
        // An entry cut to the buffer would name another printer or file: it
        // is not used at all, and the caller gets the fallback (no printer).
        const std::size_t limit = size > 0 ? size - 1 : 0;
        // With a buffer of 10 the limit is 9, so an entry of 9 characters fits with its terminator
        // and one of 10 is refused.
        if (entry.size() > limit) {
            static std::string refused;  // said once for each entry
            if (entry != refused) {
                refused = entry;
                std::fprintf(stderr, "quorvex: %s is longer than %zu characters; not used, no printer\n",
                             env && *env ? "QUORVEX_PRINTER" : "the default CUPS printer's entry", limit);
            }
        } else if (!entry.empty()) {
            value = entry;
        }
    }
    uint32_t n = 0;
    if (buffer && size > 0) {
        // Unlike the entry, a fallback that is too long is cut to fit. The count returned leaves
        // out the terminator, and is 0 without a buffer.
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
