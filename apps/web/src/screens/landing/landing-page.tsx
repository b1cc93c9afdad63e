// The welcome page: the product on one page, around the form area of the account or set-up form.
import { useLayoutEffect } from "react";
import { Button, Icon, IconButton, Reveal, useColorMode } from "../../kit";
import { useSession } from "../../data/session";
import { AuthForm } from "../auth-form";
import { Logo, LogoMark, productName } from "../logo";
import { SetupForm } from "../setup-form";
import { exampleFigures, featureCards, heroPoints, institutions, questions, securityPoints, steps } from "./content";

/** Scrolls the form area into the middle of the window and focuses its first input. */
export function bringFormIntoView(): void {
  const area = document.getElementById("get-started");
  if (!area) return;
  area.scrollIntoView({ behavior: "smooth", block: "center" });
  area.querySelector<HTMLInputElement>("input")?.focus({ preventScroll: true });
}

function SectionHead({ eyebrow, title, lead }: { eyebrow: string; title: string; lead?: string }) {
  return (
    <div className="lp-head">
      <p className="lp-eyebrow">{eyebrow}</p>
      <h2 className="lp-title">{title}</h2>
      {lead ? <p className="lp-lead">{lead}</p> : null}
    </div>
  );
}

export function LandingPage() {
  const { status } = useSession();
  const { mode, toggle } = useColorMode();
  const signedIn = status.account !== null;

  // The page opens at its top. The window scrolls the document, so the screen before this one
  // (Settings, left after erasing the data or signing out far down it) would leave it scrolled
  // as far into this page.
  useLayoutEffect(() => {
    window.scrollTo(0, 0);
  }, []);

  return (
    <div className="lp">
      <header className="lp-bar">
        <div className="lp-container lp-bar-row">
          <a href="#top" aria-label="Tallybrook home" className="lp-home">
            <Logo size={28} />
          </a>
          <nav aria-label="Sections" className="lp-sections">
            <a href="#features">Features</a>
            <a href="#how">How it works</a>
            <a href="#security">Security</a>
            <a href="#faq">FAQ</a>
          </nav>
          <div className="lp-bar-actions">
            <IconButton
              size="sm"
              label={mode === "dark" ? "Light mode" : "Dark mode"}
              icon={mode === "dark" ? "sun" : "moon"}
              onClick={toggle}
            />
            <Button size="sm" onClick={bringFormIntoView}>{signedIn ? "Get started" : "Sign in"}</Button>
          </div>
        </div>
      </header>

      <main id="top" className="lp-hero">
        <div className="lp-container lp-hero-grid">
          <div className="lp-hero-text">
            <p className="lp-eyebrow">Personal finance, in focus</p>
            <h1 className="lp-headline">See where every dollar goes, and keep more of it.</h1>
            <p className="lp-lead">
              {productName} brings your bank accounts and credit cards into one place, sorts every transaction, finds the
              subscriptions you forgot about, and forecasts what next month will cost.
            </p>
            <ul className="lp-points">
              {heroPoints.map((point) => (
                <li key={point}>
                  <span className="lp-check"><Icon name="check" size={18} /></span>
                  {point}
                </li>
              ))}
            </ul>
            <div className="lp-figures" role="group" aria-label="Example of the dashboard">
              {exampleFigures.map((figure) => (
                <div key={figure.label} className="lp-figure">
                  <span className="lp-figure-label">{figure.label}</span>
                  <span className="lp-figure-value">{figure.value}</span>
                  <span className="lp-figure-hint" data-tone={figure.tone}>{figure.hint}</span>
                </div>
              ))}
            </div>
          </div>
          <div id="get-started" className="lp-form-area">
            {signedIn ? <SetupForm /> : <AuthForm serverReady={status.server !== false} />}
          </div>
        </div>
      </main>

      <section className="lp-institutions" aria-label="Supported institutions">
        <div className="lp-container">
          <p className="lp-institutions-lead">Connect checking, savings and credit cards from</p>
          <ul className="lp-institutions-row">
            {institutions.map((name) => <li key={name}>{name}</li>)}
            <li className="lp-muted">and 12,000+ more</li>
          </ul>
        </div>
      </section>

      <section id="features" className="lp-section">
        <div className="lp-container">
          <SectionHead
            eyebrow="Features"
            title="Everything you need to understand your spending"
            lead={`No spreadsheets, no manual entry. Connect once and ${productName} keeps everything up to date.`}
          />
          <div className="lp-cards">
            {featureCards.map((card, index) => (
              <Reveal key={card.title} delay={index * 60}>
                <article className="lp-card">
                  <span className="lp-icon"><Icon name={card.icon} size={22} /></span>
                  <h3>{card.title}</h3>
                  <p>{card.text}</p>
                </article>
              </Reveal>
            ))}
          </div>
        </div>
      </section>

      <section id="how" className="lp-section lp-alt">
        <div className="lp-container">
          <SectionHead eyebrow="How it works" title="Up and running in three minutes" />
          <ol className="lp-steps">
            {steps.map((step, index) => (
              <li key={step.title}>
                <span className="lp-step-number">{index + 1}</span>
                <h3>{step.title}</h3>
                <p>{step.text}</p>
              </li>
            ))}
          </ol>
        </div>
      </section>

      <section id="security" className="lp-section lp-security">
        <div className="lp-container">
          <SectionHead
            eyebrow="Security and privacy"
            title="Built to keep your financial life private"
            lead={`Your financial data is sensitive. ${productName} is designed so that the fewest possible systems ever see it.`}
          />
          <div className="lp-security-grid">
            {securityPoints.map((point) => (
              <div key={point.title} className="lp-security-item">
                <span className="lp-icon"><Icon name={point.icon} size={22} /></span>
                <h3>{point.title}</h3>
                <p>{point.text}</p>
              </div>
            ))}
          </div>
        </div>
      </section>

      <section id="faq" className="lp-section">
        <div className="lp-container lp-faq">
          <h2 className="lp-title">Questions</h2>
          {questions.map((entry) => (
            <details key={entry.question} className="lp-question">
              <summary>{entry.question}</summary>
              <p>{entry.answer}</p>
            </details>
          ))}
        </div>
      </section>

      <section className="lp-section lp-alt lp-closing">
        <div className="lp-container">
          <LogoMark size={56} />
          <h2 className="lp-title">Take a clear look at your money</h2>
          <p className="lp-lead">Free to start. Set it up in under a minute.</p>
          <Button size="lg" onClick={bringFormIntoView}>Get started</Button>
        </div>
      </section>

      <footer className="lp-footer">
        <div className="lp-container lp-footer-row">
          <Logo size={22} />
          <p>{productName} shows information, not financial advice. Bank connections by Plaid. Your data stays on this device.</p>
        </div>
      </footer>
    </div>
  );
}
