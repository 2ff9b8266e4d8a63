package de.tavex.tavexvm.sim;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * The display's picture for a terminal. Half blocks draw one pixel column
 * per character and two pixel rows per line ('▀' the upper lit, '▄' the
 * lower, '█' both), so the 128 x 64 panel takes 128 columns and 32 lines
 * and small menu text stays readable; a terminal too small for that gets
 * the picture in Braille cells of 2 x 4 pixels (64 columns, 16 lines).
 */
final class TerminalView {
    private TerminalView() {}

    /** Picture layout as the display keeps it: pages of 8 rows, bit (y % 8) of byte x + (y / 8) * width. */
    static boolean lit(byte[] picture, int width, int height, int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        int index = x + (y / 8) * width;
        return index < picture.length && (picture[index] & (1 << (y % 8))) != 0;
    }

    /** The picture in half blocks, a line per two pixel rows, each line ending in '\n'. */
    static String halfBlocks(byte[] picture, int width, int height) {
        StringBuilder sb = new StringBuilder((width + 1) * (height + 1) / 2);
        for (int y = 0; y < height; y += 2) {
            for (int x = 0; x < width; x++) {
                boolean top = lit(picture, width, height, x, y);
                boolean bottom = lit(picture, width, height, x, y + 1);
                sb.append(top ? (bottom ? '\u2588' : '\u2580') : (bottom ? '\u2584' : ' '));
            }
            sb.append('\n');
        }
        return sb.toString();
    }

    /** The line cut to the columns given (a line of one-column characters). */
    static String clip(String line, int columns) {
        return line.length() <= columns ? line : line.substring(0, Math.max(0, columns));
    }

    /**
     * The text in lines no wider than the columns given, broken at spaces
     * where it can be (a longer word is cut into pieces); at least one line.
     */
    static List<String> wrap(String text, int columns) {
        List<String> lines = new ArrayList<>();
        int width = Math.max(1, columns);
        String rest = text;
        while (rest.length() > width) {
            int cut = rest.lastIndexOf(' ', width);
            if (cut <= 0) cut = width;
            lines.add(rest.substring(0, cut).stripTrailing());
            rest = rest.substring(cut).stripLeading();
        }
        lines.add(rest);
        return lines;
    }

    /**
     * The terminal's own settings in the form stty takes back (stty -g), or
     * null when there is no terminal to ask.
     */
    static String settings() {
        try {
            Process p = new ProcessBuilder("sh", "-c", "stty -g < /dev/tty").redirectErrorStream(true).start();
            String text = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8).strip();
            if (p.waitFor() != 0 || !text.matches("[0-9A-Fa-f:]+")) return null;
            return text;
        } catch (IOException e) {
            return null;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return null;
        }
    }

    /** The text with each absolute path in it (up to a space or a colon) cut to its last name. */
    static String withoutFolders(String text) {
        return text.replaceAll("(?<![^\\s(])/(?:[^\\s:/]+/)+([^\\s:/]+)", "$1");
    }

    /** The terminal's lines and columns, or null when there is no terminal to ask or it does not know them. */
    static int[] size() {
        try {
            Process p = new ProcessBuilder("sh", "-c", "stty size < /dev/tty").redirectErrorStream(true).start();
            String text = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8).strip();
            if (p.waitFor() != 0) return null;
            String[] w = text.split("\\s+");
            if (w.length != 2) return null;
            int[] size = {Integer.parseInt(w[0]), Integer.parseInt(w[1])};
            // A terminal that does not know its size tells 0 lines and 0 columns.
            return size[0] > 0 && size[1] > 0 ? size : null;
        } catch (IOException | NumberFormatException e) {
            return null;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return null;
        }
    }
}
