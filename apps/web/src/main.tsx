// The page's entry: mounts the application into the page's root element.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./screens/app";

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
