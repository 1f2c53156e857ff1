// A street of 60,000 lit, fogged, textured triangles with the sun's shadows and a HUD, at 1280x720 on
// whatever GL there is (software on the build machine). The goal is 12 ms a frame or less.
//
// The variants take one cost away each, to show where the time goes: the sun's shadow pass, the lamps' light loop,
// the sky, and the pixels themselves (a quarter of them); the last is the low quality level, which like the game's
// casts no sun shadows unless asked to.
//
// Where a frame goes in software GL: one thread shades vertices, sets up triangles and sorts them into tiles, then
// every thread shades pixels. With the machine idle the two take about as long each; handed over whole, a frame is
// their sum. Measured with the machine loaded (the figures are `all_threads_cpu_ms`, which the load sways far less than
// wall time): a flat program in place of the lit one takes the frame from about 165 to 45 ms of work; of the difference
// the texture read is about 28, the shadow lookup 28, the lamps 12 each (about 3 reach an object at dusk), fog and
// colour encoding next to nothing. Drawing back to front in place of front to back adds 115: what is hidden is mostly
// not shaded. A depth-only pass first saved no pixel work and added a third to the vertex thread. Handing the driver
// its work in parts (a flush every 12,000 triangles) adds a little work but lets the pixels of one part be shaded while
// the next is sorted, so in wall time a frame becomes nearer the larger of the two than their sum; with that, one
// shading thread fewer than the cores leaves the sorting thread its own. A shadow map of 1024 in place of 2048 texels
// took a tenth to a fifth off the game's town frame. The driver's cheaper sampling switches and mipmap choices
// changed nothing that could be told from the noise. Counted by having every program add one to the pixel in place of
// its colour, this street shades 1.03 lit fragments for each pixel it covers: it costs what each fragment computes, not
// overdraw. The game's town centre seen behind the van shaded 1.47 for each pixel of the screen, drawn by distance
// alone; what stands close to the eye first and a road cell's layers top first bring that to 1.00.
//
// The benchmark's CPU column is the drawing thread's own time. On the shared machine (load 6 to 12) that thread took
// 11 to 13 ms a frame, and 9 with a scissor of one pixel, which leaves all its vertex work and none of the sorting
// into tiles; the sun's shadow pass was 1.3 ms of it (the shadow coordinates of the main pass looked about 2 more,
// but working them out at the pixels instead saved the thread nothing, see below). The shading threads together did
// 140 to 160 ms of work: neither side fits the goal alone. Splitting every draw in four added 1.3 ms to the drawing
// thread, about a microsecond a draw, so merging draws would win little. The street with
// its spheres at half the segments (26,000 triangles) took the drawing thread from 12 to 8 ms but the pixel work only
// from 156 to 150 ms, and its wall time fell only once the parts between flushes were made smaller too: a level of
// detail for far meshes would want flushes counted by work, not by triangles. Unrolling
// the lamp loop, plain in place of sRGB textures and the nearest mipmap in place of two changed nothing. Taken out
// one at a time, the lit program's fog of three kinds at once, its normalizing at every pixel and every lamp's cone
// each looked to cost a tenth of the pixel work or more; made cheap together, six runs of the town frame beside the
// build before (three a little faster, three a little slower) and this street showed nothing the load let us tell.
// Coarser copies of meshes seen small take this street only from 60,300 to 57,400 triangles: a sphere of 24 segments
// sheds a quarter of its faces only once its corners move a tenth of its radius, a pixel no nearer than 120 m for a
// crown, where the town's facades and props lose their small parts much sooner. Leaving out the spheres' poles, whose
// triangles meet in a point, takes it on to 53,800.
//
// The game's own frames, counted by mesh: behind the van in the town centre at low quality two thirds of the 48,000
// triangles are buildings 75 to 150 m off, drawn whole, since the panes and frames of their windows are parts that
// a coarser copy may not lose (a detail of 4 pixels in place of 1.5 took 160 triangles off); from the cab at night the
// worst one frame in a hundred are all frames in which a mirror draws, 72 by 112 pixels but 14,600 triangles, most of
// them the hospital's windows. Windows with no faces on the wall took the town centre from 49,500 to 45,100 triangles,
// the cab from 46,700 to 42,300 and the mirror to 13,700; in three rounds beside the build before (load 12 to 22) the
// game's thread took 3 to 10 per cent less CPU a frame in every one. Shadow coordinates worked out at each pixel in
// place of each corner (three varyings fewer a triangle) left this street's drawing thread where it was (12.5, 14.8,
// 12.9 against 12.0, 13.5, 12.8 ms, load 6 to 10) and added 20 ms of pixel work: what a triangle costs that thread
// is not mostly its varyings. A lit program that reads no texture where a material has none (most of the town: its
// colours are in the corners) shaded the town centre with one shading thread in 85.6, 86.5 and 88.7 ms of CPU a frame
// against 90.0, 88.8 and 87.6: about 2 per cent, near the noise.
//
// Each building model now carries a copy for afar made by the content tool over the same vertices: its windows as
// the fronts of their frames and panes and the fronts, tops and bottoms of their sills, 10 triangles where the whole
// window has 30, drawn once a corner may stray as far as a pane stands out (9 cm: from about 55 m at high quality,
// 28 m at low, and nearly always in a mirror). Behind the van in the town centre that took the frame from 45,100 to
// 35,900 triangles at high quality, from 43,500 to 29,300 at low, and from the cab at night in rain from 44,600 to
// 35,400. In three rounds beside the build before (load 5 to 18) the game's thread took 10 to 13 per cent less CPU a
// frame in every one at high quality (13.1, 14.3, 13.9 against 11.8, 12.4, 12.2 ms), 6 to 16 per cent at low and 9 to
// 17 per cent from the cab; the town's median frame fell in all three (16.2, 20.6, 19.7 to 15.2, 19.9, 17.4 ms) and so
// did the cab's p99 (28.4, 33.5, 41.0 to 24.2, 23.0, 34.9), while the low level's median stayed where it was in the
// quietest round (10.0 against 10.0 ms) and fell in the two busier ones. The same screenshots of the town by day, at
// night, from the cab and at low quality differ in 0.1 to 0.2 per cent of their pixels (by more than 3 per cent), all
// in windows drawn from the copy: a pixel's sliver of a frame's side. A first copy that left out the sills' tops and
// bottoms too strayed 16 cm and was drawn only past 100 m: the town centre at high quality went only to 43,200
// triangles. This street is built in code, not of the models, and stays as it was (53,800 triangles; 16.5 to 21.5 ms a
// frame, load 6 to 7).
//
// Tried and dropped: each submesh's faces that lie exactly across an axis sorted into a run for each axis as it is
// uploaded, and the runs turned wholly away from the eye (in the shadow pass, wholly toward the sun) left out of the
// draw. The picture stayed the same to the bit and the town centre went from 35,900 to 30,700 triangles handed over,
// this street from 53,800 to 47,100, but in two rounds the game's thread took no less CPU (11.9, 11.7 against 11.8,
// 11.9 ms), nor this street's (11.0, 11.4, 11.4 against 12.3, 11.6, 11.3): the driver throws a face turned away out
// at little cost, and what that thread pays for is the faces it bins. A coarser detail at low quality (2.5 pixels in
// place of 1.5) took the low level only from 29,300 to 26,600 triangles for two and a half times the changed pixels.
//
// What bounds the game's frame at low quality (the town centre behind the van, 29,300 triangles): not triangles, and
// not the game, whose frames take 0.25 ms when nothing is drawn; nor pacing, since the playtest runs frames as they
// come and the swap interval is 0. Timed call by call on the drawing thread (load 3 to 11, the whole run averaged): of
// its 6.7 ms of CPU a frame, handing the scene to the driver took 4.2, the HUD 0.4 and the stretch from three quarters'
// size 0.2; a profile of that thread puts about a tenth of it in the game's own code and the rest in the driver (its
// setup and binning, the vertex programs, and copies, a tenth of the thread's time, made inside the draw calls). The
// shading threads did 60 to 70 ms of work a frame. The drawing thread then waited twice, 1 to 2.5 ms at the stretch,
// which cannot read the smaller picture until its last pixels are shaded, and 2 to 3.5 ms at the end of the frame while
// the stretch's and the HUD's pixels were: a median frame of 8.6 to 10.4 ms was its own work plus those two waits, in
// turn with the shading threads rather than beside them. Drawn at full size the low level took 1.3 ms more a frame and
// 17 ms more pixel work; the stretch alone (left out, a wrong picture, to measure) was 0.4 to 0.9 ms and 10 ms of pixel
// work. So the frame now hands its picture over at the end and shows it (swaps it, offscreen finishes it) only as the
// next frame starts to draw, so that the last pixels are shaded while the game works out the next frame. The wait at
// the end fell from 2.9 to 3.6 ms to about 1.5 (averaged over the whole run) in three rounds of the same build with and
// without (load 7 to 11; medians 9.65, 10.35, 10.19 against 9.07, 8.57, 9.16 ms). Six rounds beside the build before
// (load 7 to 11), medians before and after: the town centre at high quality 15.89, 15.93, 15.55, 14.68, 15.63, 14.58
// against 16.77, 13.94, 15.29, 14.31, 14.21, 14.04 ms (faster in five); low quality 9.95, 9.07, 8.11, 9.24, 8.91, 8.60
// against 9.88, 8.18, 8.65, 8.77, 8.34, 8.63 (faster in four, slower in one). The pictures are the same to the pixel.
// The two rounds that went the other way are those in which the drawing thread's own CPU a frame rose too (7.2
// against 6.2 ms, 12.5 against 11.0): with no cores to spare, the game and the shading threads take turns anyway.
// Tried and dropped: 8 shading threads in place of 14 on this machine of 15 cores (load 5 to 8) took less CPU of all
// the threads (62 to 69 against 71 to 75 ms a frame) but made the low level's median frame slower in three rounds out
// of three (9.38, 9.94, 10.37 against 9.01, 8.44, 8.96 ms).
//
// Where the drawing thread waits, timed call by call (wall and thread CPU around each, load 10 to 21) and caught in
// the driver's waits with a debugger: in this street twice a frame, at the end for the last pixels and at the first
// draw of the view, which reads the sun's shadow map. A draw that reads a picture drawn earlier in the frame makes the
// driver finish everything handed over before it: the first lit draw waited 2.2 to 3.4 ms for the map's texels while
// the shading threads did little else (with the first 30 draws made to read no map, the wait moved to the 31st and
// grew to 10 ms, all the street before it). The stretch at low quality waits so too (3 ms of wall time to 0.5 of
// CPU at load 22). So the sun's shadows are now drawn ahead, before the frame before is finished (shown, in the game),
// and their texels are shaded beside that frame's last pixels; the first draw then waits 0.15 to 0.2 ms. Three rounds
// beside the build before (load 12 to 13): this street 25.6, 26.0, 27.6 against 22.9, 20.6, 21.5 ms; the game's
// town centre by day at high quality (load 15 to 17) median 19.5, 18.7, 18.4 against 16.2, 15.8, 15.5 ms and p99
// 25.8, 24.0, 24.0 against 22.8, 22.7, 20.6. Three more rounds at load 8 to 11: this street 19.6, 17.1, 23.6 against
// 15.1, 16.6, 18.3 ms, the town centre 18.1, 15.0, 15.2 against 12.0, 12.7, 13.9. The pictures are the same to the
// pixel. Such a finish costs about half a millisecond even with nothing but the clear handed over (the game's first
// draw behind the van, in a quarter of its frames). Tried and dropped: behind the van the mirrors' glass, which reads
// the picture a mirror drew in the same frame, waited 0.9 ms at about the 36th draw in a third of the frames; drawn
// first it waited 0.5, but the draw after it, reading the shadow map, then waited 0.5 more in a fifth of the frames,
// and three rounds of the town centre (13.5, 11.9, 12.1 against 12.5, 12.9, 12.3 ms, load 4 to 8) told nothing. Nor
// did parts of 6,000 or 3,000 triangles in place of 12,000 at low quality (8.8, 9.9 and 9.0, 8.5 against 9.1, 8.6 ms,
// load 8 to 11), nor this street's first part made smaller (1,500 or 3,000 triangles, doubling to 12,000; load 19).
//
// What a leaner street would take: four fifths of its 53,800 triangles are the spheres of its 40 trees and lamps
// (about 1,100 a tree and lamp). A sphere of n segments strays from the true surface by r (1 - cos(pi / n)): the
// crown of 1.8 m at 24 segments by 1.5 cm, at 12 by 6 cm, at 6 by 24 cm. A simplifier that measured that, not how far
// corners travel, could draw a crown at 12 segments (a quarter of the faces) from about 40 m and at 6 from about 150 m
// at one pixel of detail, which by this arithmetic (not measured) takes the street to about 20,000 triangles: it would
// no longer be the street of 60,000 lit triangles this benchmark is for, and would have to be made longer or fuller to
// stay one.
//
// Where the frame waits, seen from the scheduler (every thread's switches, a mark at each step of the loop; machine
// idle): the shading threads sat idle for the first 2.2 to 2.6 ms of each frame while the drawing thread sorted the
// first 12,000 triangles, then ran full while it sorted the rest, and the frame ended in a tail of 3 to 5 ms in which
// one to four of them shaded the far street: its triangles meet in the few tiles about the vanishing point, and a tile
// is shaded by one thread. Timed part by part (a finish after each), the first 3,000 triangles were 85 ms of pixel
// work on 13 threads, the far parts 0.3 to 1 ms of it each on one to three. So a view's first part is now 1,500
// triangles (the shading threads start within half a millisecond), and what stands wholly past the fog's end (43 per
// cent of this street's length: the fog ends at 205 m, the street at 364) is drawn by a program that only places it
// and writes the fog's colour, which the lit program would have written there to the bit (a test draws both). Its
// triangles are still sorted into tiles, but with no varyings and no lighting. In six alternating rounds the street
// (now 370 m, 61,000 triangles: at 330 m it had 53,800 since the spheres lost their poles) took 10.9 to 12.2 ms against
// 12.2 to 13.2 for the build before at 330 m, and the drawing thread 8.3 to 10.4 ms of CPU against 8.5 to 9.2.
// Then what stands beyond 60 m and spans under 20 pixels across its radius is spread among the nearer items, in step
// with the triangles drawn, so that every part has its share of the vanishing point's tiles: ten alternating rounds
// 10.1 to 13.9 ms (median 10.4) against 10.6 to 15.2 (median 11.4), faster in nine; the game's town centre by day in
// five rounds 10.6 to 12.1 ms against 11.0 to 12.5, and at low quality and from the cab at night no worse; the
// pictures the same to the pixel. Spreading every far item, large ones too, was 0.3 to 1 ms faster here but 1 to 1.5
// ms slower in the town centre, whose far buildings drawn early were shaded and then hidden. Tried and dropped: the
// far items first, a second part of 3,000 and parts that double from the first.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <filesystem>

#include "../tests/platform/render/StreetScene.h"
#include "platform/core/Files.h"
#include "platform/core/Shared.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"

namespace bly {
namespace {

/// The built assets sit beside the executable.
std::filesystem::path AssetsDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "assets";
}

enum Variant { Full, NoShadows, NoLamps, NoSky, QuarterPixels, LowQuality };

void StreetAtDusk(benchmark::State& state) {
    const auto variant = static_cast<Variant>(state.range(0));
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    SharedStore store;
    SharedStore::Install(std::make_unique<AssetFolder>(AssetsDir()));
    Shared<WindowOptions>().Mode = DisplayMode::Offscreen;
    Shared<WindowOptions>().Size = variant == QuarterPixels ? IVec2{640, 360} : IVec2{1280, 720};
    Window& window = Shared<Window>();
    SceneRenderer renderer;
    if (variant == LowQuality) renderer.Quality = Renderer::SettingsFor(QualityLevel::Low);
    renderer.WarmUp();
    Canvas canvas;
    // 370 m of street puts 61,000 triangles in view.
    test::StreetScene street = test::BuildStreet(test::TimeOfDay::Dusk, 2, 370);
    // The game's low quality casts no sun shadows unless the player asks for them.
    if (variant == NoShadows || variant == LowQuality) street.View.Shadows = false;
    if (variant == NoLamps) street.Lights.resize(1);
    if (variant == NoSky) street.View.ClearColor = street.Env.FogColor;
    street.View.Projection = glm::perspective(60 * DegToRad, 1280.f / 720.f, .3f, 400.f);
    TextStyle hud;
    hud.Size = 28;
    hud.Outline = 2;
    FrameStats stats;
    // Wall time swings with whatever else the machine runs; the work of all of GL's threads swings much less.
    const auto processSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    // Below full render scale the street is drawn smaller and stretched, as the renderer service does it.
    const float scale = renderer.Quality.RenderScale;
    RenderTarget scaled(static_cast<int>(1280 * scale), static_cast<int>(720 * scale));
    // As the game does it: the sun's shadows are drawn, then the frame before is finished, then the view and the HUD
    // are handed over. Each round of the loop finishes one frame, that of the round before; the first is drawn ahead.
    const auto frame = [&] {
        if (scale < 1) {
            stats = renderer.Draw(street.View, street.Items, street.Lights, street.Env, scaled);
            scaled.BlitTo(window.Screen());
        } else {
            stats = renderer.Draw(street.View, street.Items, street.Lights, street.Env, window.Screen());
        }
        canvas.DrawQuad({20, 20, 300, 80}, Color::FromRgb(0x0B1A2A, .7f));
        canvas.DrawText("速度 [FFD040]48[-] km/h", {30, 30, 280, 60}, hud);
        canvas.Flush(window.Screen(), renderer.Shaders());
        glFlush();
    };
    frame();
    const double before = processSeconds();
    for (auto _ : state) {
        renderer.DrawShadowsAhead(street.View, street.Items, street.Lights);
        glFinish();
        frame();
    }
    state.counters["all_threads_cpu_ms"] = (processSeconds() - before) * 1e3 / static_cast<double>(state.iterations());
    glFinish();
    state.counters["triangles"] = static_cast<double>(stats.Triangles);
    state.counters["shadow_triangles"] = static_cast<double>(stats.ShadowTriangles);
    state.counters["draws"] = stats.DrawCalls;
}
BENCHMARK(StreetAtDusk)
    ->ArgName("variant")
    ->DenseRange(Full, LowQuality)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();

}  // namespace
}  // namespace bly
