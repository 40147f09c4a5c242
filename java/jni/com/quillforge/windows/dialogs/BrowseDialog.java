package com.quillforge.windows.dialogs;

/** The folder-choosing dialog of the native library folderpick64. */
public class BrowseDialog {
    static {
        System.loadLibrary("folderpick64");
    }

    /**
     * Shows a modal folder chooser titled {@code title} and blocks until it
     * closes. The other three arguments are not used.
     *
     * @return the chosen folder's path, or null when the user cancelled, chose a
     *         place without a file-system path, or there is no display
     */
    public static native String BrowseForFolder(String unused1, String unused2, String title, String unused4);
}
