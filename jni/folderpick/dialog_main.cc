// folderpick64-dialog: the folder dialog of libfolderpick64.so, in a process of
// its own. Shows the GTK file chooser in select-folder mode with the given
// title and writes the chosen folder's path to descriptor 3.
#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "jni/folderpick/dialog_runner.h"

namespace {

void printUsage(FILE* out) {
  std::fputs(
      "Usage: folderpick64-dialog [--help] -- TITLE\n"
      "Shows a folder chooser titled TITLE. The chosen folder's path is written to\n"
      "descriptor 3. Exit status: 0 chosen, 1 cancelled, 2 no display, 64 bad usage.\n",
      out);
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Without a window manager nothing keeps a window on the screen, and the
// chooser sizes itself from its own settings: it can come out larger than a
// small screen, with its buttons out of reach. A maximum size holds it to the
// monitor's work area.
void fitToScreen(GtkWindow* window) {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0)
    monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  GdkGeometry hints{};
  hints.max_width = area.width;
  hints.max_height = area.height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MAX_SIZE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
}

// The caller closed its end of the answer pipe (it ended): nobody waits for an
// answer any more, so the dialog closes as if cancelled.
gboolean onCallerGone(gint, GIOCondition, gpointer dialog) {
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  using folderpick::HelperExit;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    printUsage(stdout);
    return 0;
  }
  if (argc != 3 || std::strcmp(argv[1], "--") != 0) {
    printUsage(stderr);
    return HelperExit::kUsage;
  }
  // Programs the toolkit may start must not hold the answer pipe open.
  if (fcntl(folderpick::kAnswerDescriptor, F_SETFD, FD_CLOEXEC) != 0) {
    std::fputs("folderpick64-dialog: descriptor 3, where the answer goes, is not open\n", stderr);
    return HelperExit::kUsage;
  }

  // The toolkit is not handed our arguments: the title must never be read as
  // one of its options.
  if (!gtk_init_check(nullptr, nullptr)) return HelperExit::kNoDisplay;

  // The title comes from Java's modified UTF-8; the toolkit needs valid UTF-8.
  gchar* title = g_utf8_make_valid(argv[2], -1);
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title, nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                  "_Cancel", GTK_RESPONSE_CANCEL, "_Select",
                                                  GTK_RESPONSE_ACCEPT, nullptr);
  g_free(title);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_create_folders(chooser, TRUE);
  // Start from the user's home folder rather than the list of recent files.
  gtk_file_chooser_set_current_folder(chooser, g_get_home_dir());
  // Return accepts, also after a path was typed into the location bar.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  fitToScreen(GTK_WINDOW(dialog));

  g_unix_fd_add(folderpick::kAnswerDescriptor, G_IO_ERR, onCallerGone, dialog);

  int result = HelperExit::kCancelled;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    // Null for a place without a file-system path: the same as cancelling.
    gchar* path = gtk_file_chooser_get_filename(chooser);
    if (path != nullptr &&
        writeAll(folderpick::kAnswerDescriptor, path, std::strlen(path)))
      result = HelperExit::kChosen;
    g_free(path);
  }
  gtk_widget_destroy(dialog);
  return result;
}
