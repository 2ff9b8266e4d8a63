package de.tavex.tavexvm;

import java.io.ByteArrayOutputStream;
import java.util.HexFormat;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * Settings files as other controllers of this kind write and read them: pages
 * of 512 bytes of the settings store's buffer codec and nothing else. The
 * writer puts (storage key, number) pairs in map pages; the reader follows the
 * load of such a controller: every page of the file, in order, through the
 * codec's reader, stopping at the first bad page.
 */
final class CodecPages {
    static final int PAGE = 512;
    /** The header of a map page with storage keys, its CRC-16 included. */
    static final byte[] MAP_HEADER = {0, 0, 1, 0, 3, 0, 0x5C, (byte) 0xC1};

    private CodecPages() {}

    /** One page holding the pairs given (storage key, value), padded with 0xFF. */
    static byte[] page(Map<Long, Integer> pairs) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes(MAP_HEADER);
        out.write(0xBF);
        for (Map.Entry<Long, Integer> e : pairs.entrySet()) {
            writeInteger(out, (int) (long) e.getKey());
            writeInteger(out, e.getValue());
        }
        byte[] page = new byte[PAGE];
        java.util.Arrays.fill(page, (byte) 0xFF);
        byte[] body = out.toByteArray();
        if (body.length >= PAGE) throw new IllegalArgumentException("too many pairs for a page");
        System.arraycopy(body, 0, page, 0, body.length);
        return page;
    }

    private static void writeInteger(ByteArrayOutputStream out, int value) {
        int major = value >= 0 ? 0 : 1;
        long a = value >= 0 ? value : ~value & 0xFFFFFFFFL;
        if (a < 24) out.write(major << 5 | (int) a);
        else if (a < 256) { out.write(major << 5 | 24); out.write((int) a); }
        else if (a <= 0xFFFF) { out.write(major << 5 | 25); out.write((int) (a >> 8)); out.write((int) a); }
        else {
            out.write(major << 5 | 26);
            for (int s = 24; s >= 0; s -= 8) out.write((int) (a >> s) & 0xFF);
        }
    }

    /** CRC-16/X-25 of bytes [from, from + n). */
    static int crc16(byte[] b, int from, int n) {
        int crc = 0xFFFF;
        for (int i = from; i < from + n; i++) {
            crc ^= b[i] & 0xFF;
            for (int k = 0; k < 8; k++) crc = (crc & 1) != 0 ? (crc >>> 1) ^ 0x8408 : crc >>> 1;
        }
        return ~crc & 0xFFFF;
    }

    /**
     * The pairs a controller reading the file page by page would apply, by
     * storage key: numbers as Long, byte strings as hex text. A page the
     * codec rejects fails the read, as it fails the load.
     */
    static Map<Long, Object> read(byte[] file) {
        Map<Long, Object> pairs = new LinkedHashMap<>();
        for (int at = 0; at < file.length; at += PAGE) {
            byte[] page = java.util.Arrays.copyOfRange(file, at, Math.min(file.length, at + PAGE));
            int n = Math.min(PAGE, file.length - at);
            if (readPage(page, n, pairs) < 0) throw new AssertionError("page at " + at + " rejected");
        }
        return pairs;
    }

    /** The codec's reader over one page: 0 only header records, 1 pairs read, -1024 nothing read. */
    static int readPage(byte[] b, int n, Map<Long, Object> pairs) {
        int position = 0;
        int mode = 0;
        boolean onlyHeaders = true;
        boolean applied = false;
        int[] p = new int[1];
        while (position < n) {
            if ((mode & 2) == 0) {
                boolean keys = (mode & 1) != 0;
                int size = keys ? 10 : 8;
                if (size > n - position) break;
                int r = position;
                position += size;
                int crc = (b[r + size - 2] & 0xFF) | (b[r + size - 1] & 0xFF) << 8;
                if (crc16(b, r, size - 2) != crc) {
                    onlyHeaders = false;
                    continue;
                }
                long key = keys ? u32(b, r) : u16(b, r);
                long value = u32(b, r + (keys ? 4 : 2));
                if (key == 0) {
                    mode = (int) (value >>> 16);
                    continue;
                }
                onlyHeaders = false;
                pairs.put(key, value);
                applied = true;
                continue;
            }
            onlyHeaders = false;
            if ((b[position] & 0xFF) != 0xBF) break;
            position++;
            boolean broken = false;
            while (position < n && (b[position] & 0xFF) != 0xFF) {
                p[0] = position;
                Object key = item(b, n - 1, p);
                Object value = key == null ? null : item(b, n - 1, p);
                if (!(key instanceof Long) || value == null) {
                    broken = true;
                    break;
                }
                position = p[0];
                pairs.put((Long) key & 0xFFFFFFFFL, value);
                applied = true;
            }
            if (broken) break;
            while (position < n && (b[position] & 0xFF) == 0xFF) position++;
            if (position < n) position++;
        }
        if (onlyHeaders) return 0;
        return applied ? 1 : -1024;
    }

    /** One item at p[0] below limit: an integer (Long) or a byte string (hex); null when unreadable. */
    private static Object item(byte[] b, int limit, int[] p) {
        int at = p[0];
        if (at >= limit) return null;
        int head = b[at] & 0xFF;
        int major = head >>> 5;
        int info = head & 0x1F;
        int extra = info < 24 ? 0 : info == 24 ? 1 : info == 25 ? 2 : info == 26 ? 4 : -1;
        if (extra < 0 || extra > limit - at - 1) return null;
        long a = info;
        if (extra > 0) {
            a = 0;
            for (int i = 0; i < extra; i++) a = a << 8 | (b[at + 1 + i] & 0xFF);
        }
        at += 1 + extra;
        if (major == 0 || major == 1) {
            p[0] = at;
            return major == 0 ? a : ~a;
        }
        if (major == 2 && a <= limit - at) {
            p[0] = at + (int) a;
            return HexFormat.of().formatHex(b, at, at + (int) a);
        }
        return null;
    }

    private static long u16(byte[] b, int at) { return (b[at] & 0xFF) | (b[at + 1] & 0xFF) << 8; }

    private static long u32(byte[] b, int at) { return u16(b, at) | u16(b, at + 2) << 16; }
}
