package de.tavex.tavexvm.sim;

import java.awt.Graphics2D;

/**
 * A small bitmap font (5 x 7 dots) for the labels of the charts: the picture
 * needs no font of the system, looks the same on every machine, and leaves
 * the JDK's font rasteriser out of a run that checks JNI use.
 */
final class BitmapText {
    private static final String CHARS = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,:;-+=/()[]%_'!?*<>#\u00B0\u00B2";
    private static final long[] BITS = {
        0x000000000L, 0x3A33AE62EL, 0x11842108EL, 0x3A211111FL, 0x7C441062EL, 0x08CA97C42L,
        0x7E1E0862EL, 0x1910F462EL, 0x7C2222108L, 0x3A317462EL, 0x3A317844CL, 0x3A31FC631L,
        0x7A31F463EL, 0x3A308422EL, 0x72518C65CL, 0x7E10F421FL, 0x7E10F4210L, 0x3A30BC62FL,
        0x4631FC631L, 0x38842108EL, 0x1C4210A4CL, 0x4654C5251L, 0x42108421FL, 0x4775AC631L,
        0x4639ACE31L, 0x3A318C62EL, 0x7A31F4210L, 0x3A318D64DL, 0x7A31F5251L, 0x3E107043EL,
        0x7C8421084L, 0x46318C62EL, 0x46318C544L, 0x4631AD6AAL, 0x462A22A31L, 0x462A21084L,
        0x7C222221FL, 0x000E0BE2FL, 0x4216CC63EL, 0x000E8422EL, 0x042D9C62FL, 0x000E8FE0EL,
        0x1928E2108L, 0x01F18BC2EL, 0x4216CC631L, 0x100C2108EL, 0x080610A4CL, 0x4212A6292L,
        0x30842108EL, 0x001AAD631L, 0x0016CC631L, 0x000E8C62EL, 0x001E8FA10L, 0x000D9BC21L,
        0x0016CC210L, 0x000E8383EL, 0x211C42126L, 0x00118C66DL, 0x00118C544L, 0x00118D6AAL,
        0x001151151L, 0x00118BC2EL, 0x001F1111FL, 0x00000018CL, 0x000003088L, 0x018C03180L,
        0x018C03088L, 0x0000F8000L, 0x0084F9080L, 0x001F07C00L, 0x002222200L, 0x088842082L,
        0x208210888L, 0x39084210EL, 0x38421084EL, 0x632222263L, 0x00000001FL, 0x108800000L,
        0x108421004L, 0x3A2111004L, 0x009575480L, 0x088882082L, 0x208208888L, 0x295F57D4AL,
        0x325260000L, 0x304470000L,
    };

    private BitmapText() {}

    /** Width of the text in pixels at the scale. */
    static int width(String text, int scale) { return text.length() * 6 * scale; }

    /** Draws the text with its baseline (the dots' lowest row) at y, in the graphics' colour. */
    static void draw(Graphics2D g, String text, int x, int y, int scale) {
        dots(text, x, y, scale, g::fillRect);
    }

    /** The same on the chart's canvas, in its colour. */
    static void draw(ChartCanvas c, String text, int x, int y, int scale) {
        dots(text, x, y, scale, c::fillRect);
    }

    private interface Dot {
        void fill(int x, int y, int w, int h);
    }

    private static void dots(String text, int x, int y, int scale, Dot g) {
        int top = y - 7 * scale;
        for (int i = 0; i < text.length(); i++) {
            int index = CHARS.indexOf(text.charAt(i));
            if (index < 0) index = CHARS.indexOf('?');
            long bits = BITS[index];
            for (int row = 0; row < 7; row++) {
                for (int col = 0; col < 5; col++) {
                    if ((bits >> (34 - row * 5 - col) & 1) != 0)
                        g.fill(x + (i * 6 + col) * scale, top + row * scale, scale, scale);
                }
            }
        }
    }
}
