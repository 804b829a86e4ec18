// The page's core: the model's host for the web page (TPage), compiled to WebAssembly, and the
// handlers the page's script calls; how a move reaches the canvases is demo/Demonstration.h's.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "demo/Demonstration.h"
#include "raster/BmpFile.h"
#include "raster/RasterCanvas.h"
#include "resampling/AreaReduction.h"

namespace Affine {

extern const std::uint8_t PictureFile[];  // the picture file's bytes, generated at build time
extern const std::size_t PictureFileSize;

namespace {

// A canvas's pixels are bytes red, green, blue, alpha: as a little-endian word, 0xAABBGGRR.
std::uint32_t CanvasOrder(std::uint32_t Argb)
{
    return (Argb & 0xFF00FF00u) | (Argb >> 16 & 0xFFu) | (Argb & 0xFFu) << 16;
}

// The outline's red, as the window's pen draws it.
const std::uint32_t OutlineRed = CanvasOrder(0xFFFF0000u);

TColourTable CanvasTable(std::span<const std::uint32_t> Argb)
{
    std::vector<std::uint32_t> Colours(Argb.begin(), Argb.end());
    for (std::uint32_t& C : Colours)
        C = CanvasOrder(C);
    return MakeColourTable(Colours);
}

// What one call into the page has for the script to put on the page, as the window's host
// methods would have put it on the screen: the parts of the views transferred and the value texts
// shown. Read by the script as words (Int32Array), so every field is one.
struct TTransfers {
    TRect SourceView;          // left, top, right, bottom of the part transferred; empty if none
    std::int32_t Preview = 0;  // 1 if the preview was transferred
    std::int32_t Values = 0;   // bit N set if bar N shows a new value text
};
static_assert(sizeof(TTransfers) == 6 * sizeof(std::int32_t));

// The window's handlers for the page: the model's, with the page's canvases as the screen. It is a
// host as the window is: a repaint paints before it returns, a transfer and a value's text are
// recorded, and the script puts what one call recorded (also where a fault stopped it midway).
class TPage : private TDemonstration::THost {
public:
    TPage(int ViewWidth, int ViewHeight, int PreviewWidth, int PreviewHeight, std::string DecimalSeparator,
          std::string FaultIn)
        : FaultIn(std::move(FaultIn)), FDecimalSeparator(std::move(DecimalSeparator)), FPicture(Picture()),
          FDemonstration(*this, FPicture.View(), CanvasTable(FPicture.Colours))
    {
        FPreviewColours = CanvasTable(InvertedGreyRamp());
        FPreview.resize(std::size_t(PreviewWidth) * PreviewHeight);
        // The window's bars start where its layout puts them, their labels showing those values.
        FDemonstration.FormCreate(PreviewWidth, PreviewHeight, ViewWidth, ViewHeight, StartPositions());
        for (std::size_t Bar = 0; Bar < TrackBarRoles.size(); ++Bar)
            ShowValue(Bar, TrackBarRoles[Bar].Start);
    }

    // Each call the script makes starts a new record of what to put on the page.
    void Begin() { FTransfers = {}; }

    void TrackBarChange(int Bar, int Position) { FDemonstration.TrackBar1Change(std::size_t(Bar), Position); }

    // The window shown: its first paint, as the window's first paint goes, the source view and
    // from it the preview. Until then a repaint paints nothing, as a window's unseen box.
    void Show()
    {
        FShown = true;
        RepaintSourceView({});
    }

    void RepaintPreviewAlone() { RepaintPreview(); }

    // The source view on a screen with fewer device pixels than the view has pixels: drawn at
    // Width x Height (each pixel of them one device pixel), reduced by area with the outline kept,
    // all of it transferred again; at the view's own size or larger, the view's own pixels.
    void SetSourceViewSize(int Width, int Height)
    {
        const TPixelRaster View = FDemonstration.ViewBitmap();
        FReducedWidth = std::clamp(Width, 1, View.Width);
        FReducedHeight = std::clamp(Height, 1, View.Height);
        if (FReducedWidth == View.Width && FReducedHeight == View.Height)
            FReduced.clear();
        else
            FReduced.assign(std::size_t(FReducedWidth) * FReducedHeight, 0);
        if (FShown)
            FTransfers.SourceView = Reduced({0, 0, View.Width, View.Height});
    }

    const TTransfers& Transfers() const { return FTransfers; }
    const char* ValueText(int Bar) const { return FValueTexts.at(std::size_t(Bar)).c_str(); }
    const std::uint32_t* SourceViewPixels()
    {
        return FReduced.empty() ? FDemonstration.ViewBitmap().Bits : FReduced.data();
    }
    const std::uint32_t* PreviewPixels() const { return FPreview.data(); }

private:
    static TBitmap8 Picture()
    {
        TBitmap8 Result;
        if (!DecodeBmp({PictureFile, PictureFileSize}, Result))
            Fail("The picture could not be read.");
        return Result;
    }

    [[noreturn]] static void Fail(const char* Message)
    {
        EM_ASM({ throw new Error(UTF8ToString($0)); }, Message);
        __builtin_unreachable();
    }

    // A handler named in FaultIn stops with an error, as a fault inside it would: only in the
    // build of the page for its tests (affine_page_faults), never in the site that ships.
    void Fault(const char* Handler) override
    {
#ifdef AFFINE_PAGE_FAULTS
        if (FaultIn == Handler)
            Fail((std::string("A fault was put into ") + Handler + ".").c_str());
#else
        (void)Handler;
#endif
    }
    void ShowValue(std::size_t Bar, int Position) override
    {
        FValueTexts.at(Bar) = Affine::ValueText(TrackBarRoles.at(Bar).Parameter, Position, FDecimalSeparator);
        FTransfers.Values |= 1 << Bar;
    }
    // The model has drawn again only what Change touches (LastRedraw), and the transfer records
    // just that part.
    void RepaintSourceView(const TRect&) override
    {
        if (FShown)
            FDemonstration.PaintBox2Paint();
    }
    void RepaintPreview() override
    {
        if (FShown)
            FDemonstration.PaintBox1Paint();
    }
    std::unique_ptr<TCanvas> OutlineCanvas(const TPixelRaster& View) override
    {
        return std::make_unique<TRasterCanvas>(View, OutlineRed);
    }
    void TransferSourceView() override
    {
        FTransfers.SourceView = Union(FTransfers.SourceView, Reduced(FDemonstration.LastRedraw()));
    }
    // The part of the view's pixels that Part of the view covers, made again where the view is reduced.
    TRect Reduced(const TRect& Part)
    {
        if (FReduced.empty())
            return Part;
        const TPixelRaster View = FDemonstration.ViewBitmap();
        return ReduceArea({View.Bits, View.Width, View.Height, View.Stride},
                          {FReduced.data(), FReducedWidth, FReducedHeight, FReducedWidth}, OutlineRed, Part);
    }
    void TransferPreview() override
    {
        FDemonstration.ExpandPreview(FPreviewColours, FPreview.data());
        FTransfers.Preview = 1;
    }

    std::string FaultIn;
    std::string FDecimalSeparator;
    TBitmap8 FPicture;
    TDemonstration FDemonstration;
    TColourTable FPreviewColours{};
    std::vector<std::uint32_t> FPreview;
    std::vector<std::uint32_t> FReduced;  // the source view as the screen shows it, where reduced
    int FReducedWidth = 0, FReducedHeight = 0;
    std::array<std::string, TrackBarRoles.size()> FValueTexts;
    TTransfers FTransfers;
    bool FShown = false;
};

std::unique_ptr<TPage> Page;

}  // namespace

}  // namespace Affine

using namespace Affine;

// What the page's script calls, each exported by EMSCRIPTEN_KEEPALIVE alone. A bar is its index in
// the table of roles (0 for TrackBar1). After each call the script puts what AffineTransfers()
// records: the part of AffineSourceView() given, AffinePreview() if set, and the value text of
// each bar set (AffineValueText).
extern "C" {

// The create handler: the views' bitmaps, the transformer and every bar's parameter at its start;
// the values shown with the visitor's decimal separator.
EMSCRIPTEN_KEEPALIVE void AffineFormCreate(int ViewWidth, int ViewHeight, int PreviewWidth, int PreviewHeight,
                                           const char* DecimalSeparator, const char* FaultIn)
{
    Page = std::make_unique<TPage>(ViewWidth, ViewHeight, PreviewWidth, PreviewHeight, DecimalSeparator, FaultIn);
}

// A bar moved to Position: everything it changes painted before this returns, once the page is shown.
EMSCRIPTEN_KEEPALIVE void AffineTrackBarChange(int Bar, int Position)
{
    if (!Page)  // the create handler failed
        return;
    Page->Begin();
    Page->TrackBarChange(Bar, Position);
}

EMSCRIPTEN_KEEPALIVE void AffineFormShow()
{
    if (!Page)
        return;
    Page->Begin();
    Page->Show();
}

// The source view drawn at Width x Height of the canvas's pixels (smaller than the view where the
// screen has fewer device pixels than it has pixels), all of it put again.
EMSCRIPTEN_KEEPALIVE void AffineSourceViewSize(int Width, int Height)
{
    if (!Page)
        return;
    Page->Begin();
    Page->SetSourceViewSize(Width, Height);
}

// The preview painted again alone (the page's benchmark times it).
EMSCRIPTEN_KEEPALIVE void AffinePaintPreview()
{
    if (!Page)
        return;
    Page->Begin();
    Page->RepaintPreviewAlone();
}

EMSCRIPTEN_KEEPALIVE const TTransfers* AffineTransfers()
{
    static const TTransfers Nothing;
    return Page ? &Page->Transfers() : &Nothing;
}
EMSCRIPTEN_KEEPALIVE const char* AffineValueText(int Bar) { return Page->ValueText(Bar); }
// The views' pixels, each a row after the other, bytes red, green, blue, alpha.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* AffineSourceView() { return Page->SourceViewPixels(); }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* AffinePreview() { return Page->PreviewPixels(); }

}  // extern "C"
