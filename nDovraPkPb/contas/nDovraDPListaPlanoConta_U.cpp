#include "nDovraDPListaPlanoConta_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMSelecao.h"
#include "registration/nFormInterface.h"
#include "report/nrwRelatorioConsulta.h"
#include "transacoes/FuncoesTransacao.h"
#include <QSqlQuery>
#include <QSet>
#include <algorithm>

// Fields of the chart's list (made in DataModuleCreate).
namespace campos::nDovraDPListaPlanoConta {
const QString Conta = QStringLiteral("Conta");
const QString ClassifConta = QStringLiteral("ClassifConta");
const QString DescrConta = QStringLiteral("DescrConta");
const QString TipoConta = QStringLiteral("TipoConta");
const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
const QString Nome = QStringLiteral("Nome");
const QString Tipo = QStringLiteral("Tipo");
const QString Controle = QStringLiteral("Controle");
} // namespace campos::nDovraDPListaPlanoConta

N_REGISTRAR_CLASSE(TnDovraDPListaPlanoConta);

namespace {

const QString kInstanciaSemRelatorio = QStringLiteral("NDOVRADPLISTAPLANOCONTACONTAPAG");

bool soClassificacao(const QString& texto)
{
    if (texto.isEmpty()) return false;
    for (const QChar c : texto)
        if (!c.isDigit() && c != u'.') return false;
    return true;
}

} // namespace

TnDovraDPListaPlanoConta::TnDovraDPListaPlanoConta() = default;
TnDovraDPListaPlanoConta::~TnDovraDPListaPlanoConta() = default;

void TnDovraDPListaPlanoConta::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("nClientDataSet");
    const auto campo = [this](const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho, bool visivel) {
        TnField* f = m_cds->AddField(QString::fromLatin1(nome), tipo, tamanho, 0);
        f->DisplayLabel = rotulo;
        f->ReadOnly = true;
        f->Visible = visivel;
        return f;
    };
    campo("Controle", TnFieldType::String, QStringLiteral(" "), 3, true);
    campo("Tipo", TnFieldType::String, QStringLiteral("Tipo"), 5, true);
    campo("DescrConta", TnFieldType::String, QStringLiteral("Classificação / Descrição"), 185, true)->Definicao.DisplayWidth =
        PegarProduto() == 2 ? 100 : 185;
    campo("Conta", TnFieldType::Integer, QStringLiteral("Conta"), 0, true);
    campo("ClassifConta", TnFieldType::String, QStringLiteral("Classificação"), 30, false);
    campo("TipoConta", TnFieldType::String, QStringLiteral("Tipo Conta"), 1, false);
    campo("CodigoEscrit", TnFieldType::Integer, QStringLiteral("Empresa"), 0, true);
    campo("Nome", TnFieldType::String, QStringLiteral("Nome / Razão Social"), 100, true);
    m_cds->LogChanges = false;
    m_cds->CreateDataSet();
    m_cds->SetIndexFieldNames(QStringLiteral("ClassifConta;TipoConta"));
}

TnClientDataSet* TnDovraDPListaPlanoConta::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_cds.get() : nullptr;
}

QStringList TnDovraDPListaPlanoConta::PegarRelatorios() const
{
    if (Name().toUpper() == kInstanciaSemRelatorio) return {};
    return {QStringLiteral("nDovraRRPlanoEspecSSaldo")};
}

void TnDovraDPListaPlanoConta::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    const TnParamSelecao* s = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
    Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(s && !s->IsNull() ? s->AsInteger() : 0);
    if (form) nExecutarGancho(GanchoFormListaPlanoConta, *this, form);
    Executar();
}

void TnDovraDPListaPlanoConta::Executar()
{
    TnDMPowerParam::Executar();
    Param(QStringLiteral("pResult")).SetValue(QVariant());
    m_analiticas = 0;
    m_ultimaAnalitica = 0;
    m_fonte.clear();
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select C.CODIGOCONTA, C.TIPOCONTA, C.CLASSIFCONTA, C.DESCRCONTA, C.CODIGOESCRITORIO, E.NOME "
                       "from DOVRACONTA C left join PESSOAFINANCEIRO E on E.CODIGOPESSOAFIN = C.CODIGOESCRITORIO "
                       "where C.CODIGOESCRITORIO is null or C.CODIGOESCRITORIO = ?"),
        {Param(QStringLiteral("pCodigoEscrit")).GetAsInteger()});
    while (q.next()) {
        TContaLista c;
        c.Conta = q.value(0).toInt();
        c.Tipo = q.value(1).toInt();
        c.Classif = q.value(2).toString().trimmed();
        c.Descr = q.value(3).toString();
        c.Escritorio = q.value(4);
        c.Nome = q.value(5).toString();
        m_fonte.push_back(std::move(c));
    }
    // One order on every engine: classification, then type.
    std::stable_sort(m_fonte.begin(), m_fonte.end(), [](const TContaLista& a, const TContaLista& b) {
        const int c = QString::compare(a.Classif, b.Classif);
        return c != 0 ? c < 0 : a.Tipo < b.Tipo;
    });
    montarGrade();
}

void TnDovraDPListaPlanoConta::adicionar(const TContaLista& c, bool recolhida, bool contar)
{
    m_cds->Append();
    m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Conta)->SetAsInteger(c.Conta);
    m_cds->FieldByName(campos::nDovraDPListaPlanoConta::ClassifConta)->SetAsString(c.Classif);
    m_cds->FieldByName(campos::nDovraDPListaPlanoConta::DescrConta)->SetAsString(c.Classif + QStringLiteral("     ") + c.Descr);
    m_cds->FieldByName(campos::nDovraDPListaPlanoConta::TipoConta)->SetAsString(QString::number(c.Tipo));
    if (!c.Escritorio.isNull()) m_cds->FieldByName(campos::nDovraDPListaPlanoConta::CodigoEscrit)->SetAsInteger(c.Escritorio.toInt());
    m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Nome)->SetAsString(c.Nome);
    if (c.Tipo == 1) {
        m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Tipo)->SetAsString(QStringLiteral("S"));
        m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Controle)->SetAsString(recolhida ? QStringLiteral("+") : QStringLiteral("-"));
    } else if (contar) {
        ++m_analiticas;
        m_ultimaAnalitica = c.Conta;
    }
    m_cds->Post();
}

void TnDovraDPListaPlanoConta::montarGrade()
{
    m_cds->DisableControls();
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    const QString texto = Param(QStringLiteral("pTextoFiltro")).GetAsString().trimmed();
    const QString tipo = Param(QStringLiteral("pTipoFiltro")).GetAsString().trimmed();
    if (!texto.isEmpty() && !tipo.isEmpty() && tipo != QStringLiteral("2")) {
        // By description: the matching analytic accounts under their
        // synthetic ancestors, each once.
        QStringList classifs;
        for (const TContaLista& c : m_fonte)
            if (c.Tipo == 2 && c.Descr.contains(texto, Qt::CaseInsensitive)) {
                adicionar(c, false, true);
                classifs << c.Classif;
            }
        if (classifs.isEmpty()) {
            for (const TContaLista& c : m_fonte)
                if (c.Classif.size() == 1 && c.Classif.at(0) >= u'1' && c.Classif.at(0) <= u'9') adicionar(c, true, true);
        } else {
            QSet<QString> vistos;
            for (const QString& classif : classifs) {
                QString prefixo;
                for (const QString& parte : classif.split(u'.')) {
                    prefixo += parte.trimmed();
                    if (!vistos.contains(prefixo)) {
                        vistos.insert(prefixo);
                        for (const TContaLista& c : m_fonte)
                            if (c.Tipo == 1 && c.Classif == prefixo) {
                                adicionar(c, false, true);
                                break;
                            }
                    }
                    prefixo += u'.';
                }
            }
        }
    } else {
        // By classification (every row below the text), or none.
        const bool classificacao = !texto.isEmpty() && !tipo.isEmpty();
        for (const TContaLista& c : m_fonte)
            if (!classificacao || c.Classif.startsWith(texto)) adicionar(c, false, true);
    }
    m_cds->SetIndexFieldNames(QStringLiteral("ClassifConta;TipoConta"));
    m_cds->EnableControls();
    if (!m_cds->IsEmpty()) m_cds->First();
    if (m_analiticas == 1) Param(QStringLiteral("pResult")).SetAsString(QString::number(m_ultimaAnalitica));
}

bool TnDovraDPListaPlanoConta::TeclaGrade(int tecla, Qt::KeyboardModifiers modificadores)
{
    const bool teclado = modificadores.testFlag(Qt::KeypadModifier);
    const bool alt = modificadores.testFlag(Qt::AltModifier);
    if ((tecla == Qt::Key_Minus && teclado) || (tecla == Qt::Key_Up && alt)) {
        Recolher();
        return true;
    }
    if ((tecla == Qt::Key_Plus && teclado) || (tecla == Qt::Key_Down && alt)) {
        Expandir();
        return true;
    }
    return false;
}

void TnDovraDPListaPlanoConta::Recolher()
{
    if (m_cds->IsEmpty()) return;
    if (m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Controle)->AsString() != QStringLiteral("-")) return;
    const int linha = m_cds->RecNo();
    const QString classif = m_cds->FieldByName(campos::nDovraDPListaPlanoConta::ClassifConta)->AsString();
    m_cds->DisableControls();
    m_cds->Edit();
    m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Controle)->SetAsString(QStringLiteral("+"));
    m_cds->Post();
    m_cds->SetRecNo(linha);
    // The rows below it: their classification begins with its own.
    while (linha < m_cds->RecordCount()) {
        m_cds->SetRecNo(linha + 1);
        const QString c = m_cds->FieldByName(campos::nDovraDPListaPlanoConta::ClassifConta)->AsString();
        if (c == classif || !c.startsWith(classif)) break;
        m_cds->Delete();
    }
    m_cds->SetRecNo(linha);
    m_cds->EnableControls();
}

void TnDovraDPListaPlanoConta::Expandir()
{
    if (m_cds->IsEmpty()) return;
    if (m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Controle)->AsString() != QStringLiteral("+")) return;
    const int linha = m_cds->RecNo();
    const QString classif = m_cds->FieldByName(campos::nDovraDPListaPlanoConta::ClassifConta)->AsString();
    m_cds->DisableControls();
    m_cds->Edit();
    m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Controle)->SetAsString(QStringLiteral("-"));
    m_cds->Post();
    for (const TContaLista& c : m_fonte)
        if (c.Classif.startsWith(classif) && c.Classif != classif) adicionar(c, false, false);
    m_cds->SetRecNo(linha);
    m_cds->EnableControls();
}

bool TnDovraDPListaPlanoConta::procurar(const QString& texto, int inicio)
{
    const QString t = texto.toLower();
    const bool classificacao = soClassificacao(t);
    const int iDescr = m_cds->FieldIndex(QStringLiteral("DescrConta"));
    for (int i = inicio; i < m_cds->RecordCount(); ++i) {
        const QString d = m_cds->ValorNaLinha(i, iDescr).toString();
        const bool ok = classificacao ? d.left(t.size()).compare(t, Qt::CaseInsensitive) == 0 : d.toLower().contains(t);
        if (ok) {
            m_cds->SetRecNo(i + 1);
            return true;
        }
    }
    return false;
}

void TnDovraDPListaPlanoConta::irParaConta(int conta)
{
    if (conta > 0) m_cds->Locate(QStringLiteral("Conta"), {conta});
}

void TnDovraDPListaPlanoConta::Pesquisar()
{
    QString texto = m_ultimaPesquisa;
    if (!SolicitarDado(QStringLiteral("Pesquisar..."), QStringLiteral("Informe um texto para pesquisa:"), texto)) return;
    if (texto.isEmpty()) return;
    m_ultimaPesquisa = texto;
    if (m_cds->IsEmpty()) return;
    const int conta = m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Conta)->AsInteger();
    if (!procurar(texto, m_cds->RecNo() - 1)) {
        irParaConta(conta);
        nShowMessage(nDovraSTextoNaoEncontrado);
    }
}

void TnDovraDPListaPlanoConta::PesquisarProximo()
{
    if (m_ultimaPesquisa.isEmpty()) {
        Pesquisar();
        return;
    }
    if (m_cds->IsEmpty()) return;
    const int conta = m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Conta)->AsInteger();
    if (!procurar(m_ultimaPesquisa, m_cds->RecNo())) {
        irParaConta(conta);
        nShowMessage(nDovraSTextoNaoEncontrado);
    }
}

void TnDovraDPListaPlanoConta::AlternarFiltro()
{
    TnParamItem& filtro = Param(QStringLiteral("pTextoFiltro"));
    if (m_temFiltroGuardado) {
        filtro.SetAsString(m_filtroGuardado);
        m_filtroGuardado.clear();
        m_temFiltroGuardado = false;
    } else {
        m_filtroGuardado = filtro.GetAsString();
        m_temFiltroGuardado = true;
        filtro.SetValue(QVariant());
    }
    montarGrade();
}

void TnDovraDPListaPlanoConta::Confirmar()
{
    if (m_cds->IsEmpty()) return;
    const int tipoSelecao = Param(QStringLiteral("pTipoSelecao")).GetAsString().trimmed().toInt();
    const QString tipo = m_cds->FieldByName(campos::nDovraDPListaPlanoConta::TipoConta)->AsString();
    if (tipoSelecao == 1 && tipo == QStringLiteral("2")) throw EnException(nDovraSSelecioneSintetica);
    if (tipoSelecao == 2 && tipo == QStringLiteral("1")) throw EnException(nDovraSSelecioneAnalitica);
    Param(QStringLiteral("pResult")).SetAsString(m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Conta)->AsString());
    if (Form()) Form()->Fechar();
}

void TnDovraDPListaPlanoConta::DuploClique()
{
    if (Param(QStringLiteral("pSomenteSelecao")).GetAsString().trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0)
        Confirmar();
    else
        AbrirCadastro();
}

void TnDovraDPListaPlanoConta::AbrirCadastro()
{
    if (m_cds->IsEmpty()) return;
    const int conta = m_cds->FieldByName(campos::nDovraDPListaPlanoConta::Conta)->AsInteger();
    if (conta <= 0) return;
    const QString classe = QStringLiteral("TnDovraDMDovraConta");
    auto* dm = dynamic_cast<TnDMClientDataSet*>(CriarDM(classe, nullptr, QStringLiteral("Individual")));
    if (!dm) return;
    try {
        dm->Abrir();
        dm->nClientDataSet->Locate(QStringLiteral("CODIGOCONTA"), {conta});
        nMostrarFormModal(dm);
    } catch (...) {
        DestruirDM(classe, QStringLiteral("Individual"));
        throw;
    }
    DestruirDM(classe, QStringLiteral("Individual"));
    Executar();
}

int TnDovraDPListaPlanoConta::GerarRelatorio(const QString& arquivo)
{
    if (m_cds->IsEmpty()) return 0;
    TnrwRelatorioConsulta r(m_cds.get());
    r.Titulo = QStringLiteral("Plano de Contas");
    const int rec = m_cds->RecNo();
    const int paginas = r.GerarPdf(arquivo);
    if (rec > 0 && rec <= m_cds->RecordCount()) m_cds->SetRecNo(rec);
    return paginas;
}
