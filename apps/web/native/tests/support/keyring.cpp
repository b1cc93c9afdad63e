// Starting a private D-Bus session with its own keyring daemon for the tests.

#include "support/keyring.h"

#define GCR_API_SUBJECT_TO_CHANGE
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gcr/gcr-base.h>
#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace tb::test {

namespace {

// Starts `args` with `env`; when `input` is given it is written to the child's stdin. The child
// is killed when this thread ends, so a crashed test leaves no daemon behind.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const char* input) {
  // The argument and environment arrays are built before the fork, so between fork and exec the
  // child only makes system calls; the pointers borrow from `args` and `env`, which outlive the
  // exec.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int in[2] = {-1, -1};
  if (pipe(in) != 0) throw std::runtime_error("pipe failed");
  // Taken before the fork so the child can tell whether its parent already ended before the death
  // signal was armed.
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child gets SIGKILL when the thread that forked it ends; if the parent died first,
    // getppid no longer matches and the child quits at once.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(in[0], STDIN_FILENO);
    // Daemon output goes to /dev/null so it does not mix with test output; only stdin is a pipe.
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(in[0]);
    close(in[1]);
    close(null);
    execvpe(argv[0], argv.data(), envp.data());
    // Exit status 127 marks an exec that failed; the parent learns of it only through the later
    // waits for the bus or the name.
    _exit(127);
  }
  close(in[0]);
  if (input != nullptr) {
    std::string text(input);
    if (write(in[1], text.data(), text.size()) < 0) {
      // A child that failed at once reads nothing; its absence shows when it is waited for.
    }
  }
  // Closing the write end gives the child end-of-file after the input, or at once when there is
  // none.
  close(in[1]);
  return pid;
}

// Sends SIGCONT first because a process stopped by freeze() would not act on SIGTERM; then polls
// 100 times at 20 ms, about 2 s, before SIGKILL. Resetting `pid` to -1 makes repeat calls do
// nothing.
void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGCONT);
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Asks the bus daemon itself; any error or a reply later than 2000 ms counts as not owned, so
// callers simply poll again.
bool name_has_owner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned != FALSE;
}

// Connects as a message-bus client; the error is dropped and a null result only means the bus is
// not reachable yet.
GDBusConnection* connect(const std::string& address) {
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return bus;
}

}  // namespace

// The static flag is swapped to true; std::exchange returns its old value, so only the first call
// sees false and returns true.
bool PrivateKeyring::first_in_process() {
  static bool used = false;
  return !std::exchange(used, true);
}

PrivateKeyring::PrivateKeyring(bool with_keyring) : PrivateKeyring(KeyringOptions{with_keyring, false}) {}

// Order matters: folders and bus config first, then the bus, then this process's session address,
// then the optional prompter, and only then the keyring, which is given that same environment.
PrivateKeyring::PrivateKeyring(KeyringOptions options) {
  const bool with_keyring = options.with_keyring;
  auto run = dir_.path() / "run";
  auto data = dir_.path() / "data";
  std::filesystem::create_directories(run);
  std::filesystem::create_directories(data);
  // XDG_RUNTIME_DIR must be owner-only (0700) under the XDG base directory rules.
  chmod(run.c_str(), 0700);
  auto socket = dir_.path() / "bus";
  address_ = "unix:path=" + socket.string();
  const char* path_env = std::getenv("PATH");
  // Children get only these variables, so no outer session bus or keyring address reaches them;
  // PATH falls back to /usr/bin:/bin when unset.
  std::vector<std::string> env = {
      "PATH=" + std::string(path_env != nullptr ? path_env : "/usr/bin:/bin"),
      "HOME=" + dir_.path().string(),
      "XDG_RUNTIME_DIR=" + run.string(),
      "XDG_DATA_HOME=" + data.string(),
      "XDG_CONFIG_HOME=" + (dir_.path() / "config").string(),
      "DBUS_SESSION_BUS_ADDRESS=" + address_,
  };
  // A bus of our own configuration: no service directories, so nothing is started on demand.
  auto config = dir_.path() / "bus.conf";
  {
    // The stream is scoped so the file is flushed and closed before the daemon reads it.
    std::ofstream out(config);
    out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>"
        << address_
        << "</listen><auth>EXTERNAL</auth>"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  }
  // --nofork keeps the daemon as our own child, so stop() can wait on its pid.
  bus_pid_ = spawn({"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--nopidfile"}, env, nullptr);
  GDBusConnection* bus = nullptr;
  // Up to 750 tries 20 ms apart, about 15 s; a connection is tried only once the socket file
  // exists.
  for (int i = 0; i < 750 && bus == nullptr; ++i) {
    if (std::filesystem::exists(socket)) bus = connect(address_);
    if (bus == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A throwing constructor runs no destructor, so the bus is stopped by hand here.
  if (bus == nullptr) {
    stop(bus_pid_);
    throw std::runtime_error("the private D-Bus session did not start");
  }
  // From here on the bus is this process's session bus, which the prompter needs too.
  if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_address_ = previous;
  setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  if (options.with_prompter) {
    // The prompter starts only after this process's session bus points at the private one; its
    // returned address reaches the keyring through the environment.
    env.push_back(std::string("GNOME_KEYRING_TEST_PROMPTER=") + gcr_mock_prompter_start());
    prompter_ = true;
  }
  if (with_keyring) {
    // gnome-keyring unlocks its login keyring headless only when given an empty line.
    keyring_pid_ = spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, env, "\n");
    bool up = false;
    // Waits up to about 15 s for the keyring to own the Secret Service name on the private bus.
    for (int i = 0; i < 750 && !up; ++i) {
      up = name_has_owner(bus, "org.freedesktop.secrets");
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!up) {
      g_object_unref(bus);
      // shut_down() also stops the prompter and the bus and restores the address, since no
      // destructor will run.
      shut_down();
      throw std::runtime_error("gnome-keyring-daemon did not come up on the private bus");
    }
  }
  // This connection served only the start-up waits.
  g_object_unref(bus);
}

PrivateKeyring::~PrivateKeyring() { shut_down(); }

// Can run twice, from a failed constructor and later: the prompter flag is cleared by exchange and
// stop() resets each pid. The keyring goes before the bus it is connected to.
void PrivateKeyring::shut_down() {
  if (std::exchange(prompter_, false)) gcr_mock_prompter_stop();
  stop(keyring_pid_);
  stop(bus_pid_);
  if (previous_address_) {
    setenv("DBUS_SESSION_BUS_ADDRESS", previous_address_->c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

// Reads the collection behind the "default" alias, then asks the service to lock a one-element
// object list holding it.
void PrivateKeyring::lock_default_collection() {
  GDBusConnection* bus = connect(address_);
  if (bus == nullptr) throw std::runtime_error("cannot reach the private bus");
  GVariant* alias = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "ReadAlias",
      g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (alias == nullptr) {
    g_object_unref(bus);
    throw std::runtime_error("the keyring has no default collection");
  }
  const char* path = nullptr;
  g_variant_get(alias, "(&o)", &path);
  GVariantBuilder objects;
  g_variant_builder_init(&objects, G_VARIANT_TYPE("ao"));
  g_variant_builder_add(&objects, "o", path);
  GVariant* locked = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock",
      g_variant_new("(ao)", &objects), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  // `path` borrows its storage from `alias` ("&o"), so `alias` is released only after the Lock
  // call.
  g_variant_unref(alias);
  g_object_unref(bus);
  if (locked == nullptr) throw std::runtime_error("the keyring refused to lock");
  g_variant_unref(locked);
}

void PrivateKeyring::unlock_elsewhere() {
  // The keyring's own unlock with its password (the line feed it was made with), handed over in
  // a plain session, as the desktop's unlock at login does: no prompt is involved.
  GDBusConnection* bus = connect(address_);
  if (bus == nullptr) throw std::runtime_error("cannot reach the private bus");
  // On a failed call the error and the connection are released before throwing, with the failing
  // method name in the message.
  auto call = [&](const char* path, const char* interface, const char* method, GVariant* args, const char* reply_type) {
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", path, interface, method, args,
                                    G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (reply == nullptr) {
      std::string reason = error != nullptr ? error->message : "no reply";
      if (error != nullptr) g_error_free(error);
      g_object_unref(bus);
      throw std::runtime_error(std::string(method) + " failed: " + reason);
    }
    return reply;
  };
  GVariant* alias = call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "ReadAlias",
                         g_variant_new("(s)", "default"), "(o)");
  // A "plain" session carries secrets unencrypted, so the password can be sent as raw bytes with
  // empty parameters.
  GVariant* session = call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession",
                           g_variant_new("(sv)", "plain", g_variant_new_string("")), "(vo)");
  const char* collection = nullptr;
  const char* session_path = nullptr;
  g_variant_get(alias, "(&o)", &collection);
  g_variant_get(session, "(v&o)", nullptr, &session_path);
  // sizeof kPassword - 1 drops the terminating NUL, so exactly one byte is sent.
  static const char kPassword[] = "\n";
  // The secret struct is session path, parameters, value and content type; its floating reference
  // is consumed by the call's argument tuple below.
  GVariant* secret =
      g_variant_new("(o@ay@ays)", session_path, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, kPassword, sizeof kPassword - 1, 1), "text/plain");
  GVariant* done = call("/org/freedesktop/secrets", "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                        "UnlockWithMasterPassword", g_variant_new("(o@(oayays))", collection, secret), "()");
  // `collection` and `session_path` borrow from `alias` and `session`, so those go after the
  // unlock call.
  g_variant_unref(done);
  g_variant_unref(session);
  g_variant_unref(alias);
  g_object_unref(bus);
}

void PrivateKeyring::freeze(bool frozen) {
  // SIGSTOP suspends the keyring so D-Bus calls to it hang until SIGCONT; without a keyring it
  // does nothing. stop() sends SIGCONT, so a frozen daemon still ends.
  if (keyring_pid_ > 0) kill(keyring_pid_, frozen ? SIGSTOP : SIGCONT);
}

}  // namespace tb::test
