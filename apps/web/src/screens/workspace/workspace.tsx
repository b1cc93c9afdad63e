// The main screen: sidebar, top bar and the screen of the current route.
import { memo, useEffect, useMemo, useState, type FormEvent } from "react";
import { Avatar, Button, Icon, IconButton, chartPalette, toast, useColorMode, useTheme, type ChartTheme } from "../../kit";
import { categoryEvents } from "../../data/events";
import { navigateTo, routeHref, routePath, useRoute } from "../../data/router";
import { useServices } from "../../data/services";
import { useSession } from "../../data/session";
import { Logo } from "../logo";
import { useDisplayName } from "../../data/display-name";
import type { WorkspaceModules } from "./modules";
import { activeNavItem, navItems } from "./nav-items";
import { resolveRoute } from "./routes";

export interface LearnedRule {
  merchant: string;
  category: string;
  moved: number;
}

export function learnedRuleText({ merchant, category, moved }: LearnedRule): string {
  const more = moved > 0 ? `, and ${moved} more ${moved === 1 ? "transaction" : "transactions"} moved` : "";
  return `Got it: ${merchant} goes in ${category} from now on${more}.`;
}

function useChartTheme(): ChartTheme {
  const { theme } = useTheme();
  const { mode } = useColorMode();
  return useMemo(() => ({ key: `${theme}-${mode}`, palette: chartPalette(theme, mode) }), [theme, mode]);
}

// The screen is drawn again only when its route, modules or chart colours change: typing in the
// top bar's search redraws the top bar alone.
const Content = memo(function Content({ route, modules, chartTheme }: { route: string; modules: WorkspaceModules; chartTheme: ChartTheme }) {
  const target = resolveRoute(route);
  const { screens } = modules;
  switch (target.screen) {
    case "transactions": {
      const Screen = screens.transactions;
      return Screen ? <Screen search={target.search} openId={target.openId} /> : null;
    }
    case "overview":
    case "budgets": {
      const Screen = screens[target.screen];
      return Screen ? <Screen chartTheme={chartTheme} /> : null;
    }
    default: {
      const Screen = screens[target.screen];
      return Screen ? <Screen /> : null;
    }
  }
});

export function Workspace({ modules }: { modules: WorkspaceModules }) {
  const { status, lock } = useSession();
  const route = useRoute();
  const path = routePath(route);
  const active = activeNavItem(path);
  const displayName = useDisplayName();
  const { mode, toggle } = useColorMode();
  const chartTheme = useChartTheme();
  const [collapsed, setCollapsed] = useState(false);
  const [search, setSearch] = useState("");
  const [generation, setGeneration] = useState(0);
  const { startAutoSync, startSummaryReshare } = modules;

  const services = useServices();
  // A sync with news shows the screen afresh, from the records it wrote.
  useEffect(() => startAutoSync?.(() => setGeneration((n) => n + 1), services), [startAutoSync, services]);
  useEffect(() => startSummaryReshare?.(services), [startSummaryReshare, services]);

  useEffect(() => {
    const onLearned = (event: Event) => {
      const detail = (event as CustomEvent<LearnedRule | null>).detail;
      if (detail) toast(learnedRuleText(detail), "success");
    };
    categoryEvents.addEventListener("learned", onLearned);
    return () => categoryEvents.removeEventListener("learned", onLearned);
  }, []);

  const submitSearch = (event: FormEvent) => {
    event.preventDefault();
    navigateTo(`/transactions?q=${encodeURIComponent(search)}`);
  };

  return (
    <div className="ws" data-collapsed={collapsed ? "" : undefined}>
      <aside className="ws-sidebar">
        <div className="ws-sidebar-top">
          <a href={routeHref("/")} className="ws-home" aria-label="Tallybrook">
            <Logo size={28} collapsible />
          </a>
          <IconButton
            size="sm"
            iconSize={18}
            label={collapsed ? "Expand sidebar" : "Collapse sidebar"}
            icon={collapsed ? "right" : "left"}
            onClick={() => setCollapsed((c) => !c)}
          />
        </div>
        <nav className="ws-nav" aria-label="Main">
          {navItems.map((item) => (
            <a
              key={item.route}
              href={routeHref(item.route)}
              className="ws-nav-link"
              aria-current={item === active ? "page" : undefined}
              title={collapsed ? item.label : undefined}
            >
              <Icon name={item.icon} size={20} />
              <span className="ws-nav-label">{item.label}</span>
            </a>
          ))}
        </nav>
        <div className="ws-user">
          <Avatar name={displayName} size={34} />
          <div className="ws-user-text">
            <strong>{displayName}</strong>
            <span>Stored on this device</span>
          </div>
          {status.hasPasscode ? (
            <Button variant="ghost" size="sm" icon="key" iconSize={18} className="ws-lock" onClick={() => void lock().catch(() => {})}>
              Lock Tallybrook
            </Button>
          ) : null}
        </div>
      </aside>
      <div className="ws-main">
        <header className="ws-topbar">
          <h1 className="ws-title">{active.label}</h1>
          <form className="ws-search" role="search" onSubmit={submitSearch}>
            <Icon name="search" size={16} />
            <input
              type="search"
              placeholder="Search transactions"
              aria-label="Search transactions"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
          </form>
          <IconButton
            label={mode === "dark" ? "Light mode" : "Dark mode"}
            icon={mode === "dark" ? "sun" : "moon"}
            onClick={toggle}
          />
        </header>
        <main className="ws-content" key={generation}>
          <Content route={route} modules={modules} chartTheme={chartTheme} />
        </main>
      </div>
    </div>
  );
}
