package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Display;

import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import javax.imageio.ImageIO;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The firmware's graphics, fonts, pictures and LCD driver seen through the
 * Java host: drawn by the library, handed over by the display binding and
 * read back from the host's display, each scenario in a JVM of its own.
 */
class DisplayGraphicsTest {
    static Display startDisplay(Path data) {
        Controller c = DeviceBindingsTest.start(data);
        return c.getComponent(Display.class);
    }

    static String row(Display d, int x, int y, int w) {
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < w; i++) sb.append(d.isLit(x + i, y) ? '#' : '.');
        return sb.toString();
    }

    static byte[] utf8(String s) { return s.getBytes(StandardCharsets.UTF_8); }

    // ---- Drawing -----------------------------------------------------------

    public static final class DrawingScenario {
        public static void main(String[] args) throws Exception {
            Display d = startDisplay(Path.of(args[0]));
            int small = GfxProbe.font("Font_Small");
            int normal = GfxProbe.font("Font_Normal");

            // Colour rules: 0x0F sets, 0xFF clears, 0x00 and 0xF0 leave the pixel.
            GfxProbe.clear();
            GfxProbe.clearDirty();
            GfxProbe.setPixel(3, 3, GfxProbe.SET);
            assertFalse(GfxProbe.isDirty(), "a single pixel leaves the dirty flag");
            GfxProbe.fillRect(10, 0, 4, 1, GfxProbe.SET);
            assertTrue(GfxProbe.isDirty());
            GfxProbe.setPixel(10, 0, GfxProbe.CLEAR);
            GfxProbe.setPixel(11, 0, 0x00);
            GfxProbe.setPixel(12, 0, 0xF0);
            GfxProbe.setPixel(4, 3, 0xF0);
            // A run-length row on a set background: three set, one cleared, one set.
            GfxProbe.fillRect(20, 10, 8, 1, GfxProbe.SET);
            GfxProbe.drawBitmap(21, 10, 5, 1, 1, new byte[] {3, 0x0F, 0, 2, (byte) 0xFF, 0x0F});
            // A rectangle reaching below the last row ends there.
            GfxProbe.fillRect(100, 60, 3, 10, GfxProbe.SET);
            assertEquals(0, DeviceProbe.displayInvalidate());
            assertEquals("#..", row(d, 3, 3, 3));
            assertEquals(".###", row(d, 10, 0, 4));
            assertEquals("####.###", row(d, 20, 10, 8));
            assertEquals("###", row(d, 100, 63, 3));
            assertTrue(d.isLit(100, 60));

            // UTF-8 with a wide character (the capital delta) and one that has no
            // glyph (the euro sign): it decodes, and takes no room when drawn.
            byte[] text = utf8("A\u0394\u20ACB");
            assertArrayEquals(new int[] {0x41, 1, 0x394, 3, 0x20AC, 6, 0x42, 7, 0, 7}, GfxProbe.decodeUtf8(text));
            assertEquals(0, GfxProbe.glyphSize(normal, 0x20AC).length);
            int expected = GfxProbe.glyphSize(normal, 'A')[0] + GfxProbe.glyphSize(normal, 0x394)[0]
                    + GfxProbe.glyphSize(normal, 'B')[0];
            assertTrue(GfxProbe.glyphSize(normal, 0x394)[0] >= GfxProbe.glyphSize(normal, 'A')[0]);
            GfxProbe.clear();
            assertEquals(expected, GfxProbe.drawTextUtf8(text, normal, 5, 20));
            assertEquals(0, DeviceProbe.displayInvalidate());
            String withEuro = d.toText();
            GfxProbe.clear();
            assertEquals(expected, GfxProbe.drawTextUtf8(utf8("A\u0394B"), normal, 5, 20));
            assertEquals(0, DeviceProbe.displayInvalidate());
            assertEquals(d.toText(), withEuro);
            System.out.print(d.toBraille());

            // Shortening at the limit: a text exactly as wide as the limit stays,
            // one pixel less ends in "..." within the limit.
            String title = "Solarkreis Vorlauf";
            int[] width = new int[1];
            int full = GfxProbe.textWidthUtf8(utf8(title), small);
            assertEquals(title, GfxProbe.textWidth16(title, small, full, GfxProbe.SHORTEN, width));
            assertEquals(full, width[0]);
            String cut = GfxProbe.textWidth16(title, small, full - 1, GfxProbe.SHORTEN, width);
            assertTrue(cut.endsWith("...") && title.startsWith(cut.substring(0, cut.length() - 3)), cut);
            assertTrue(width[0] <= full - 1);
            assertEquals(width[0], GfxProbe.textWidthUtf8(utf8(cut), small));
            assertEquals(title, GfxProbe.textWidth16(title, small, full - 1, 0, width));
            assertEquals(full, width[0]);
            // A full 31-character line whose last two characters overflow: the
            // dots end the line within its 32 units.
            String line = "i".repeat(29) + "\u2713\u2713";
            int dots = 3 * GfxProbe.fontMetrics(small)[3];
            int limit = 29 * GfxProbe.glyphSize(small, 'i')[0] + dots + 1;
            String fitted = GfxProbe.textWidth16(line, small, limit, GfxProbe.SHORTEN, width);
            assertEquals("i".repeat(28) + "...", fitted);
            assertTrue(width[0] <= limit);
        }
    }

    @Test
    void pixelsRunsTextAndShorteningReachTheHostDisplay(@TempDir Path data) throws Exception {
        ChildJvm.Result r = DeviceJvm.run(DrawingScenario.class, data.toString()).assertClean();
        assertEquals(16, r.out().lines().count(), r.out());
    }

    // ---- LCD driver --------------------------------------------------------

    /** The page numbers and data of every page write in an LCD log. */
    static List<int[]> pageWrites(String log, List<String> data) {
        List<int[]> pages = new ArrayList<>();
        int page = -1;
        for (String token : log.trim().split(" ")) {
            if (token.matches("cB[0-7]")) page = token.charAt(2) - '0';
            if (token.startsWith("d") && token.length() == 1 + 2 * 128) {
                pages.add(new int[] {page});
                data.add(token.substring(1));
            }
        }
        return pages;
    }

    static String hex(byte[] bytes, int from, int count) {
        StringBuilder sb = new StringBuilder();
        for (int i = from; i < from + count; i++) sb.append(String.format("%02X", bytes[i] & 0xFF));
        return sb.toString();
    }

    public static final class LcdScenario {
        public static void main(String[] args) throws Exception {
            Display d = startDisplay(Path.of(args[0]));
            GfxProbe.lcdRecord(true);
            GfxProbe.lcdInit();
            String start = GfxProbe.lcdRecorded();
            assertTrue(start.startsWith("init reset sel1 c27 c81 c14 c2F cA1 c40 cB0 c00 c10 sel0 sel1 cB0 c10 c00 d00 "),
                    start);
            assertTrue(start.endsWith("sel1 cAF sel0 "), start);
            assertEquals(8 * 132, start.split(" d00", -1).length - 1);
            assertTrue(GfxProbe.isDirty(), "the first refresh sends the cleared screen");
            assertEquals(0, GfxProbe.lcdRefreshAll());
            GfxProbe.lcdRecorded();

            // A picture, three pages of its refresh, then two more drawings: all
            // eight pages go again, from page 3 on.
            GfxProbe.fillRect(0, 0, 128, 64, GfxProbe.SET);
            assertEquals(7, GfxProbe.lcdRefreshStep());
            assertEquals(6, GfxProbe.lcdRefreshStep());
            assertEquals(5, GfxProbe.lcdRefreshStep());
            GfxProbe.drawFrame(10, 10, 30, 20, GfxProbe.CLEAR);
            GfxProbe.fillRect(64, 40, 20, 20, GfxProbe.CLEAR);
            assertEquals(0, GfxProbe.lcdRefreshAll());
            assertEquals(0, GfxProbe.lcdRefreshStep(), "nothing left and nothing drawn");
            String log = GfxProbe.lcdRecorded();
            List<String> data = new ArrayList<>();
            List<int[]> pages = pageWrites(log, data);
            int[] order = pages.stream().mapToInt(p -> p[0]).toArray();
            assertArrayEquals(new int[] {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2}, order, log);
            assertTrue(log.endsWith("sel1 cA1 c40 sel0 "), log);
            assertEquals(1, log.split("cA1", -1).length - 1);
            // Each page's column address is 0 + 4; the last data of every page is
            // what the host display shows.
            assertEquals(11, log.split("c10 c04", -1).length - 1);
            assertEquals(0, DeviceProbe.displayInvalidate());
            byte[] shown = d.getFrameBuffer();
            for (int p = 0; p < 8; p++) {
                int last = -1;
                for (int i = 0; i < order.length; i++) if (order[i] == p) last = i;
                assertEquals(hex(shown, p * 128, 128), data.get(last), "page " + p);
            }
            GfxProbe.lcdRecord(false);
            GfxProbe.fillRect(0, 0, 1, 1, GfxProbe.SET);
            GfxProbe.lcdRefreshAll();
            assertEquals("", GfxProbe.lcdRecorded());
            System.out.println("LCD OK");
        }
    }

    @Test
    void lcdStartUpAndRefreshRestartAreRecorded(@TempDir Path data) throws Exception {
        ChildJvm.Result r = DeviceJvm.run(LcdScenario.class, data.toString()).assertClean();
        assertEquals("LCD OK", r.out().trim());
    }

    // ---- Specimen ----------------------------------------------------------

    /** The metrics the screens are laid out by: glyphs, line height, baseline, "." width, widths. */
    static final Map<String, int[]> METRICS = Map.of(
            "Font_Small", new int[] {114, 14, 11, 4, 3, 11},
            "Font_Normal", new int[] {114, 16, 13, 4, 3, 13},
            "Font_Large", new int[] {114, 21, 17, 6, 4, 17},
            "Font_Tiny", new int[] {15, 5, 5, 6, 3, 4});

    record Cell(int x, int y, int w, int h, int codePoint) {
        boolean contains(int px, int py) { return px >= x && px < x + w && py >= y && py < y + h; }
    }

    static final int SCALE = 3;

    /** args: data folder, folder of the specimen pictures. */
    public static final class SpecimenScenario {
        static Display d;
        static final List<BufferedImage> sheets = new ArrayList<>();
        static Path out;

        static void checkAndWrite(String name, List<Cell> cells, boolean onBaseline, int baseline) throws Exception {
            assertEquals(0, DeviceProbe.displayInvalidate());
            // Every dark pixel belongs to a cell: no glyph or picture draws outside its box.
            for (int y = 0; y < d.getHeight(); y++)
                for (int x = 0; x < d.getWidth(); x++) {
                    if (!d.isLit(x, y)) continue;
                    final int px = x, py = y;
                    assertTrue(cells.stream().anyMatch(c -> c.contains(px, py)), name + ": pixel " + x + "," + y);
                }
            for (Cell c : cells) {
                int bottom = -1;
                boolean ink = false;
                for (int y = c.y; y < c.y + c.h; y++)
                    for (int x = c.x; x < c.x + c.w; x++)
                        if (d.isLit(x, y)) {
                            ink = true;
                            bottom = y;
                        }
                if (c.codePoint != ' ') assertTrue(ink, name + ": " + Integer.toHexString(c.codePoint) + " has ink");
                boolean upright = c.codePoint >= 'A' && c.codePoint <= 'Z' && c.codePoint != 'Q'
                        || c.codePoint >= '0' && c.codePoint <= '9';
                if (onBaseline && upright)
                    assertEquals(c.y + baseline - 1, bottom, name + ": " + (char) c.codePoint + " stands on the baseline");
            }
            Path png = out.resolve(name + ".png");
            d.writePng(png, SCALE);
            sheets.add(ImageIO.read(png.toFile()));
        }

        public static void main(String[] args) throws Exception {
            d = startDisplay(Path.of(args[0]));
            out = Path.of(args[1]);
            Files.createDirectories(out);
            DeviceProbe.displaySetBacklight(100);
            assertEquals(METRICS.size(), GfxProbe.fontCount());
            int glyphs = 0;
            for (int f = 0; f < GfxProbe.fontCount(); f++) {
                String name = GfxProbe.fontName(f);
                int[] m = GfxProbe.fontMetrics(f);
                assertArrayEquals(METRICS.get(name), m, name);
                int[] codes = GfxProbe.fontCodePoints(f);
                assertEquals(m[0], codes.length);
                int page = 1, x = 0, y = 0;
                List<Cell> cells = new ArrayList<>();
                GfxProbe.clear();
                for (int cp : codes) {
                    int[] size = GfxProbe.glyphSize(f, cp);
                    assertEquals(m[1], size[1], name + " " + cp);
                    assertTrue(size[0] >= m[4] && size[0] <= m[5], name + " " + cp + " width " + size[0]);
                    // In the text fonts the "." is as wide as shortening counts it.
                    if (cp == '.' && m[0] == 114) assertEquals(m[3], size[0], name);
                    if (x + size[0] > d.getWidth()) {
                        x = 0;
                        y += m[1];
                    }
                    if (y + m[1] > d.getHeight()) {
                        checkAndWrite("specimen-" + name + "-" + page++, cells, true, m[2]);
                        cells.clear();
                        GfxProbe.clear();
                        y = 0;
                    }
                    assertEquals(size[0], GfxProbe.drawGlyph(f, cp, x, y));
                    cells.add(new Cell(x, y, size[0], size[1], cp));
                    x += size[0];
                    glyphs++;
                }
                checkAndWrite("specimen-" + name + "-" + page, cells, true, m[2]);
            }
            assertEquals(3 * 114 + 15, glyphs);

            // Pictures, packed row by row; a full-screen picture takes a page of its own.
            int page = 1, x = 0, y = 0, rowHeight = 0;
            List<Cell> cells = new ArrayList<>();
            GfxProbe.clear();
            for (int i = 0; i < GfxProbe.pictureCount(); i++) {
                int[] size = GfxProbe.pictureSize(i);
                assertTrue(size[0] <= 128 && size[1] <= 64, GfxProbe.pictureName(i));
                if (x + size[0] > d.getWidth()) {
                    x = 0;
                    y += rowHeight + 1;
                    rowHeight = 0;
                }
                if (y + size[1] > d.getHeight()) {
                    checkAndWrite("specimen-pictures-" + page++, cells, false, 0);
                    cells.clear();
                    GfxProbe.clear();
                    x = y = rowHeight = 0;
                }
                GfxProbe.drawPicture(i, x, y);
                cells.add(new Cell(x, y, size[0], size[1], 0));
                x += size[0] + 1;
                rowHeight = Math.max(rowHeight, size[1]);
            }
            checkAndWrite("specimen-pictures-" + page, cells, false, 0);

            // All pages on one sheet, one under the other.
            int gap = 2 * SCALE;
            int h = sheets.stream().mapToInt(BufferedImage::getHeight).sum() + gap * (sheets.size() - 1);
            BufferedImage sheet = new BufferedImage(128 * SCALE, h, BufferedImage.TYPE_INT_RGB);
            Graphics2D g = sheet.createGraphics();
            g.setColor(Color.WHITE);
            g.fillRect(0, 0, sheet.getWidth(), h);
            int at = 0;
            for (BufferedImage page1 : sheets) {
                g.drawImage(page1, 0, at, null);
                at += page1.getHeight() + gap;
            }
            g.dispose();
            assertTrue(ImageIO.write(sheet, "png", out.resolve("specimen.png").toFile()));
            System.out.println(sheets.size() + " pages");
        }
    }

    @Test
    void specimenOfEveryGlyphAndPictureIsWrittenAsPngAndKeepsTheMetrics(@TempDir Path data) throws Exception {
        Path out = Path.of(System.getProperty("tavex.specimenDir", "specimen")).toAbsolutePath();
        ChildJvm.Result r = DeviceJvm.run(SpecimenScenario.class, data.toString(), out.toString()).assertClean();
        assertTrue(r.out().trim().endsWith("pages"), r.out());
        assertTrue(Files.size(out.resolve("specimen.png")) > 0);
        try (var files = Files.list(out)) {
            assertTrue(files.filter(p -> p.getFileName().toString().startsWith("specimen-Font_Large")).count() >= 2);
        }
        System.out.println("specimen: " + out.resolve("specimen.png") + " " + Arrays.toString(r.out().lines().toArray()));
    }
}
