import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { ShellRoot } from "./shell-root";

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <ShellRoot />
    </StrictMode>,
  );
}
